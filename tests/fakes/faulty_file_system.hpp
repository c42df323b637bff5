#pragma once
#include "platform/file_system.hpp"

#include <functional>
#include <optional>

namespace lumbex::testing {

// The real file operations with one step made to fail on purpose, for the atomic file writer,
// the settings database's first creation and the settings backup.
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
    entry_kind
  };

  // Fails `step` with `error` (write_nothing: the write takes no byte instead).
  explicit FaultyFileSystem(Step step = Step::none, platform::OsError error = {5}) : step_(step), error_(error) {}

  // The first `count` temporary names meet an existing file (count < 0: every one does).
  void collide_names(int count) { collisions_left_ = count; }
  // Lets writes take at most this many bytes per call.
  void limit_write(std::size_t bytes) { write_limit_ = bytes; }

  // Runs right before a file is created, as another process might act at that moment.
  void before_create(std::function<void(const std::filesystem::path& path)> act) { before_create_ = std::move(act); }
  // Runs right after a file was created, as another process might act at that moment.
  void after_create(std::function<void(const std::filesystem::path& path)> act) { after_create_ = std::move(act); }
  // Runs just before a move into place, as another process might act at that moment.
  void before_move(std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)> act) {
    before_move_ = std::move(act);
  }

  int creations() const { return creations_; }

  std::expected<std::filesystem::path, platform::OsError> current_directory() override;
  std::string random_temporary_name() override;
  std::expected<platform::File, platform::OsError> create_new_file(const std::filesystem::path& path,
                                                                   bool temporary) override;
  std::expected<platform::File, platform::OsError> create_held_file(const std::filesystem::path& path) override;
  std::expected<std::size_t, platform::OsError> write_some(platform::File& file, std::string_view bytes) override;
  std::expected<void, platform::OsError> flush_file(platform::File& file) override;
  std::expected<void, platform::OsError> set_temporary_attribute(const std::filesystem::path& path,
                                                                 bool temporary) override;
  std::expected<void, platform::OsError> rename_replacing(const std::filesystem::path& from,
                                                          const std::filesystem::path& to) override;
  std::expected<void, platform::OsError> move_without_replacing(const std::filesystem::path& from,
                                                                const std::filesystem::path& to) override;
  std::expected<void, platform::OsError> remove_file(const std::filesystem::path& path) override;
  std::expected<platform::EntryKind, platform::OsError> entry_kind(const std::filesystem::path& path) override;

private:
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
};

} // namespace lumbex::testing
