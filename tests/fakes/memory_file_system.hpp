#pragma once
#include "platform/file_system.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumbex::testing {

// The file operations of work in held folders, in memory: folders and files are names in a
// set and a map, every call is written to `calls` in order ("<step> <path>"), and one step can
// be made to fail. The handles it hands out are empty: a file written, flushed or read is the
// last one made (one at a time); a file made without a name is kept apart from the map until
// it is named, and naming a file copies its bytes under the new name (a link); a stand-in file
// stands in the map under its stand-in name in the folder until it is moved or removed. Whole
// files are read from the map (a failing `read` fails those reads too), names are looked at in
// both and folders are made in the set (a failing `make_folder` fails that too); a stand-in
// that fails to go (`remove_stand_in`) stays in the map; the other
// operations by name (new files, renames, removals, attributes, the settings lock) fail.
class MemoryFileSystem final : public platform::FileSystem {
public:
  enum class Step {
    none,
    open_folder,
    entry_kind,
    make_folder,
    links,
    create_unnamed,
    create_stand_in,
    write,
    flush,
    read,
    name_file,
    move_stand_in,
    remove_stand_in
  };

  MemoryFileSystem();

  // The step that fails, with `error`.
  Step failing = Step::none;
  platform::OsError error{5};
  std::vector<std::string> calls;
  // The current folder: the root's "cwd" ("/cwd", or "C:\cwd" on Windows).
  std::filesystem::path current;
  std::set<std::filesystem::path> folders;
  std::map<std::filesystem::path, std::string> files;
  // Folders that are one folder reached under two names: the second is the first.
  std::map<std::filesystem::path, std::filesystem::path> same_folder_as;
  // Runs at every call with its text, before it acts.
  std::function<void(const std::string& call)> observe;
  // Changes the bytes that a read gives back.
  std::function<void(std::string& bytes)> on_read;
  // Whether the folders' volume has hard links.
  bool links = true;
  // The next this many stand-in names are found taken.
  int taken_names = 0;

  // An error code of this platform for a missing name, and for a taken one.
  static platform::OsError not_found_error();
  static platform::OsError exists_error();
  // An error code of this platform for what the file system cannot do at all.
  static platform::OsError unsupported_error();

  std::expected<std::filesystem::path, platform::OsError> current_directory() override;
  std::string random_temporary_name() override;
  std::expected<platform::File, platform::OsError> create_new_file(const std::filesystem::path& path,
                                                                   bool temporary) override;
  std::expected<std::size_t, platform::OsError> write_some(platform::File& file, std::string_view bytes) override;
  std::expected<std::string, platform::OsError> read_from_start(platform::File& file, std::size_t max_bytes) override;
  std::expected<void, platform::OsError> flush_file(platform::File& file) override;
  std::expected<void, platform::OsError> set_temporary_attribute(const std::filesystem::path& path,
                                                                 bool temporary) override;
  std::expected<void, platform::OsError> rename_replacing(const std::filesystem::path& from,
                                                          const std::filesystem::path& to) override;
  std::expected<void, platform::OsError> move_without_replacing(const std::filesystem::path& from,
                                                                const std::filesystem::path& to) override;
  std::expected<void, platform::OsError> remove_file(const std::filesystem::path& path) override;
  std::expected<platform::EntryKind, platform::OsError> entry_kind(const std::filesystem::path& path) override;
  std::expected<std::string, platform::BoundedReadError> read_regular_file(const std::filesystem::path& path,
                                                                           std::size_t max_bytes) override;
  bool metadata_readable(const std::filesystem::path& path) override;
  bool is_directory(const std::filesystem::path& path) override;
  platform::EntryKind followed_entry_kind(const std::filesystem::path& path) override;
  std::expected<void, platform::OsError> create_directories(const std::filesystem::path& path) override;
  std::expected<platform::File, platform::OsError> open_or_create_file(const std::filesystem::path& path) override;
  std::expected<void, platform::OsError> lock_whole_file(platform::File& file) override;
  std::expected<platform::Folder, platform::OsError> open_folder(const std::filesystem::path& path) override;
  std::expected<platform::EntryKind, platform::OsError> entry_kind_in(const platform::Folder& folder,
                                                                      const std::filesystem::path& name) override;
  std::expected<bool, platform::OsError> links_files_in(const platform::Folder& folder) override;
  std::expected<platform::File, platform::OsError> create_unnamed_file_in(const platform::Folder& folder) override;
  std::expected<void, platform::OsError> name_open_file(platform::File& file, const platform::Folder& folder,
                                                        const std::filesystem::path& name) override;
  std::expected<platform::StandInFile, platform::OsError>
  create_stand_in_file_in(const platform::Folder& folder) override;
  std::expected<void, platform::OsError> move_stand_in_file(platform::StandInFile& file, const platform::Folder& folder,
                                                            const std::filesystem::path& name) override;
  std::expected<void, platform::OsError> remove_stand_in_file(platform::StandInFile& file,
                                                              const platform::Folder& folder) override;
  bool same_entry_name(const std::filesystem::path& a, const std::filesystem::path& b) override;

private:
  // Writes the call down and tells whether its step is the failing one.
  bool call(Step step, const std::string& text);
  bool exists(const std::filesystem::path& path) const { return folders.contains(path) || files.contains(path); }
  // The path a folder's entries are kept under: the folder it is the same as, if any.
  std::filesystem::path real(const std::filesystem::path& folder) const;

  // The last file made: a name in `files`, or none for the unnamed one, whose bytes are apart.
  std::optional<std::filesystem::path> open_file_;
  std::string unnamed_bytes_;
  int names_drawn_ = 0;
  std::map<std::filesystem::path, std::uint64_t> identities_;
};

} // namespace lumbex::testing
