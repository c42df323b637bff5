#pragma once
#include "platform/file_system.hpp"

#include <functional>
#include <optional>

namespace lumbex::testing {

// The real file operations with one step made to fail on purpose, for the atomic file writer,
// the settings database's first creation and the settings backup. The whole-file reads, the
// names looked at through links, the folders made and the settings lock never fail on purpose.
class FaultyFileSystem final : public platform::FileSystem {
public:
  enum class Step {
    none,
    current_directory,
    create,
    write,
    write_nothing,
    flush,
    set_attribute,
    rename,
    move,
    entry_kind,
    read,
    open_folder,
    links,
    create_unnamed,
    name_file,
    create_stand_in,
    move_stand_in,
  };

  // Fails `step` with `error` (write_nothing: the write takes no byte instead).
  explicit FaultyFileSystem(Step step = Step::none, platform::OsError error = {5}) : step_(step), error_(error) {}

  // The first `count` temporary names of new files meet an existing file (count < 0: every one
  // does).
  void collide_names(int count) { collisions_left_ = count; }
  // Files without a name cannot be made here, as on a file system without them: the backup
  // moves a stand-in file into place instead.
  void no_unnamed_files() { no_unnamed_files_ = true; }
  // The volume tells that it has no hard links, as FAT does: the backup moves a stand-in file
  // into place.
  void no_links() { no_links_ = true; }
  // Lets writes take at most this many bytes per call.
  void limit_write(std::size_t bytes) { write_limit_ = bytes; }

  // Runs right before a file is created, with its path, or with the folder's path for a file
  // made inside a held folder (one without a name or a stand-in), as another process might act
  // at that moment.
  void before_create(std::function<void(const std::filesystem::path& path)> act) { before_create_ = std::move(act); }
  // Runs right after a file was created, as another process might act at that moment.
  void after_create(std::function<void(const std::filesystem::path& path)> act) { after_create_ = std::move(act); }
  // Runs just before a move into place, as another process might act at that moment.
  void before_move(std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> act) {
    before_move_ = std::move(act);
  }
  // Runs just before an open file is given its name `to` in a held folder, by a link or a move,
  // after everything before it (the backup's check included), as another process might act at
  // that moment.
  void before_name(std::function<void(const std::filesystem::path& to)> act) { before_name_ = std::move(act); }

  // Runs right after a stand-in file was made, with the path of what then stands in its folder
  // (the private folder holding it, or on Windows the file itself), as another process might act
  // at that moment.
  void after_create_stand_in(std::function<void(const std::filesystem::path& path)> act) {
    after_create_stand_in_ = std::move(act);
  }

  int creations() const { return creations_; }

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
  // A real "already exists" failure for a taken name at `path`, made once.
  platform::OsError taken_name_error(const std::filesystem::path& path);

  platform::RealFileSystem real_;
  Step step_;
  platform::OsError error_;
  int collisions_left_ = 0;
  int creations_ = 0;
  std::optional<std::size_t> write_limit_;
  std::optional<platform::OsError> exists_error_;
  std::function<void(const std::filesystem::path&)> before_create_;
  std::function<void(const std::filesystem::path&)> after_create_;
  std::function<void(const std::filesystem::path&, const std::filesystem::path&)> before_move_;
  std::function<void(const std::filesystem::path&)> after_create_stand_in_;
  std::function<void(const std::filesystem::path&)> before_name_;
  bool no_unnamed_files_ = false;
  bool no_links_ = false;
};

} // namespace lumbex::testing
