#pragma once
#include "platform/file.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>

// A folder held open; the work inside it is platform::FileSystem's (platform/file_system.hpp).

namespace lumbex::platform {

// What tells one file or folder from another on this machine: the device (volume) it lies on
// and its index there.
struct EntryIdentity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool operator==(const EntryIdentity&) const = default;
};

// A folder held open so that entries are made, looked at, moved and removed in the very folder
// that was opened, whatever later happens to the names on the way to it. Move-only; the handle
// is closed when the object goes away. An entry inside it is named by one component.
class Folder {
public:
  Folder() = default;
  Folder(std::filesystem::path path, File handle, EntryIdentity identity)
      : path_(std::move(path)), handle_(std::move(handle)), identity_(identity) {}

  // The path it was opened by; on Windows its full form, which the entries inside are reached by.
  const std::filesystem::path& path() const { return path_; }
  const File& handle() const { return handle_; }
  EntryIdentity identity() const { return identity_; }
  void close() { handle_.close(); }

private:
  std::filesystem::path path_;
  File handle_;
  EntryIdentity identity_;
};

// A new file held open under a stand-in name until it is moved to its own name or removed
// (platform::FileSystem's move_stand_in_file and remove_stand_in_file). On Windows it stands in
// the folder it was made for, whose entry its handle, shared with nobody, keeps everyone else
// from; elsewhere it stands in a private folder made for it there, which nobody else can change.
// Move-only.
struct StandInFile {
  File file;
  // The stand-in name: of the file in `private_folder` when that is held, else in the folder it
  // was made for; also the private folder's name there.
  std::filesystem::path name;
  Folder private_folder;
  // Set once the file has its own name: then nothing but the handle and, where the private
  // folder's entry was linked rather than moved, that entry is left to go.
  bool moved = false;
};

} // namespace lumbex::platform
