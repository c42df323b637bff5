#pragma once
#include "platform/file.hpp"
#include "platform/folder.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <string_view>

namespace lumbex::platform {

// Every file operation of the modules above the platform layer: reads and writes, names looked
// at, folders made, the settings lock, atomic replacements, new files moved into place and files
// made and given their names inside held folders. Start-up lends the one real file system
// through the host context; tests lend fakes that make any single step fail or meet taken names.
// A module above the platform layer never calls the operating system's file operations itself.
// Each member does what the function of its name in platform/file_detail.hpp or
// platform/folder_detail.hpp does, whose comments tell how.
class FileSystem {
public:
  virtual ~FileSystem() = default;
  virtual std::expected<std::filesystem::path, OsError> current_directory() = 0;
  // A fresh random file name for a temporary file; every call draws a new one.
  virtual std::string random_temporary_name() = 0;
  virtual std::expected<File, OsError> create_new_file(const std::filesystem::path& path, bool temporary) = 0;
  virtual std::expected<std::size_t, OsError> write_some(File& file, std::string_view bytes) = 0;
  virtual std::expected<std::string, OsError> read_from_start(File& file, std::size_t max_bytes) = 0;
  virtual std::expected<void, OsError> flush_file(File& file) = 0;
  virtual std::expected<void, OsError> set_temporary_attribute(const std::filesystem::path& path, bool temporary) = 0;
  virtual std::expected<void, OsError> rename_replacing(const std::filesystem::path& from,
                                                        const std::filesystem::path& to) = 0;
  virtual std::expected<void, OsError> move_without_replacing(const std::filesystem::path& from,
                                                              const std::filesystem::path& to) = 0;
  virtual std::expected<void, OsError> remove_file(const std::filesystem::path& path) = 0;
  // What stands under the name itself; a link is reported, never followed.
  virtual std::expected<EntryKind, OsError> entry_kind(const std::filesystem::path& path) = 0;

  // The whole file when it is a regular file of at most `max_bytes` bytes; the open never waits
  // (a pipe or a device is refused at once).
  virtual std::expected<std::string, BoundedReadError> read_regular_file(const std::filesystem::path& path,
                                                                         std::size_t max_bytes) = 0;
  // True when the file's metadata can be read (it exists and is reachable), a link followed.
  virtual bool metadata_readable(const std::filesystem::path& path) = 0;
  // True when the path names an existing folder, a link followed.
  virtual bool is_directory(const std::filesystem::path& path) = 0;
  // What the name leads to, a link followed (never `link`); `missing` also when the lookup fails.
  virtual EntryKind followed_entry_kind(const std::filesystem::path& path) = 0;
  // Makes a folder with every missing parent; an existing folder is success.
  virtual std::expected<void, OsError> create_directories(const std::filesystem::path& path) = 0;

  // The settings lock: a file opened for reading and writing, made when missing and never
  // truncated, and the wait, without a time limit, for the exclusive lock over all of it, which
  // belongs to that handle (another handle of the same process waits too).
  virtual std::expected<File, OsError> open_or_create_file(const std::filesystem::path& path) = 0;
  virtual std::expected<void, OsError> lock_whole_file(File& file) = 0;

  // Work inside held folders (platform/folder.hpp).
  virtual std::expected<Folder, OsError> open_folder(const std::filesystem::path& path) = 0;
  virtual std::expected<EntryKind, OsError> entry_kind_in(const Folder& folder, const std::filesystem::path& name) = 0;
  // Whether files on the folder's volume can take a second name (hard links).
  virtual std::expected<bool, OsError> links_files_in(const Folder& folder) = 0;
  // A file that leaves nothing when closed until it is named (by a link); on Windows its
  // stand-in name is a fresh random_temporary_name() (a taken one is drawn again).
  virtual std::expected<File, OsError> create_unnamed_file_in(const Folder& folder) = 0;
  virtual std::expected<void, OsError> name_open_file(File& file, const Folder& folder,
                                                      const std::filesystem::path& name) = 0;
  // A file under a fresh random_temporary_name() (a taken one is drawn again) until it is moved
  // to its own name; for volumes without hard links.
  virtual std::expected<StandInFile, OsError> create_stand_in_file_in(const Folder& folder) = 0;
  virtual std::expected<void, OsError> move_stand_in_file(StandInFile& file, const Folder& folder,
                                                          const std::filesystem::path& name) = 0;
  // Removes what is left of a stand-in file; a failure names what stays.
  virtual std::expected<void, OsError> remove_stand_in_file(StandInFile& file, const Folder& folder) = 0;
  // True when two names of entries in one folder name the same entry as this file system
  // compares names: byte for byte on Linux, without regard to case on Windows.
  virtual bool same_entry_name(const std::filesystem::path& a, const std::filesystem::path& b) = 0;
};

// How many fresh random names a new entry may find taken before the last failure is given up on.
inline constexpr int fresh_name_attempts = 100;

// Makes a new entry with `make` under a fresh fs.random_temporary_name(), drawing again while
// the name is found taken (already_exists()), at most fresh_name_attempts names in all.
template <class Make> auto with_fresh_name(FileSystem& fs, Make make) -> decltype(make(std::string())) {
  for (int attempt = 1;; ++attempt) {
    auto made = make(fs.random_temporary_name());
    if (made || !made.error().already_exists() || attempt == fresh_name_attempts) return made;
  }
}

// Every step done by the operating system (platform/file_detail.hpp, platform/folder_detail.hpp).
// Start-up makes one and lends it; the only state is the random source of temporary names,
// behind its own lock.
class RealFileSystem final : public FileSystem {
public:
  RealFileSystem();
  std::expected<std::filesystem::path, OsError> current_directory() override;
  std::string random_temporary_name() override;
  std::expected<File, OsError> create_new_file(const std::filesystem::path& path, bool temporary) override;
  std::expected<std::size_t, OsError> write_some(File& file, std::string_view bytes) override;
  std::expected<std::string, OsError> read_from_start(File& file, std::size_t max_bytes) override;
  std::expected<void, OsError> flush_file(File& file) override;
  std::expected<void, OsError> set_temporary_attribute(const std::filesystem::path& path, bool temporary) override;
  std::expected<void, OsError> rename_replacing(const std::filesystem::path& from,
                                                const std::filesystem::path& to) override;
  std::expected<void, OsError> move_without_replacing(const std::filesystem::path& from,
                                                      const std::filesystem::path& to) override;
  std::expected<void, OsError> remove_file(const std::filesystem::path& path) override;
  std::expected<EntryKind, OsError> entry_kind(const std::filesystem::path& path) override;
  std::expected<std::string, BoundedReadError> read_regular_file(const std::filesystem::path& path,
                                                                 std::size_t max_bytes) override;
  bool metadata_readable(const std::filesystem::path& path) override;
  bool is_directory(const std::filesystem::path& path) override;
  EntryKind followed_entry_kind(const std::filesystem::path& path) override;
  std::expected<void, OsError> create_directories(const std::filesystem::path& path) override;
  std::expected<File, OsError> open_or_create_file(const std::filesystem::path& path) override;
  std::expected<void, OsError> lock_whole_file(File& file) override;
  std::expected<Folder, OsError> open_folder(const std::filesystem::path& path) override;
  std::expected<EntryKind, OsError> entry_kind_in(const Folder& folder, const std::filesystem::path& name) override;
  std::expected<bool, OsError> links_files_in(const Folder& folder) override;
  std::expected<File, OsError> create_unnamed_file_in(const Folder& folder) override;
  std::expected<void, OsError> name_open_file(File& file, const Folder& folder,
                                              const std::filesystem::path& name) override;
  std::expected<StandInFile, OsError> create_stand_in_file_in(const Folder& folder) override;
  std::expected<void, OsError> move_stand_in_file(StandInFile& file, const Folder& folder,
                                                  const std::filesystem::path& name) override;
  std::expected<void, OsError> remove_stand_in_file(StandInFile& file, const Folder& folder) override;
  bool same_entry_name(const std::filesystem::path& a, const std::filesystem::path& b) override;

private:
  std::mutex engine_lock_;
  std::mt19937_64 engine_;
};

} // namespace lumbex::platform
