/*
 * Passes each file operation to a real file system, except that the one chosen step returns the
 * configured error instead, so a test can fail a single point of a larger sequence. Creation calls
 * are counted and run the before and after hooks that tests use to act as another process would,
 * and a set number of new names can be made to meet an existing file. Writes can be cut to a byte
 * limit or made to take nothing. Whole-file reads, folder creation, locking, plain removal and
 * name comparison always go straight through. The "already exists" error for collisions is
 * obtained from the real file system once and then reused.
 */
#include "fakes/faulty_file_system.hpp"

#include "support/os_error_codes.hpp"

#include <algorithm>

namespace lumbex::testing {
std::expected<std::filesystem::path, platform::OsError> FaultyFileSystem::current_directory() {
  if (step_ == Step::current_directory) return std::unexpected(error_);
  return real_.current_directory();
}

std::string FaultyFileSystem::random_temporary_name() {
  return real_.random_temporary_name();
}

// The counter and `before_create_` run before any failure check, so a failed or collided attempt
// still counts and still lets the hook act. A negative collision count is never decremented, so
// every creation collides; with `collide_names(2)` the first two calls return the taken-name error
// and the third reaches the real file system. `after_create_` runs only when the real creation
// succeeded.
std::expected<platform::File, platform::OsError> FaultyFileSystem::create_new_file(const std::filesystem::path& path,
                                                                                   bool temporary) {
  ++creations_;
  if (before_create_) before_create_(path);
  if (step_ == Step::create) return std::unexpected(error_);
  if (collisions_left_ != 0) {
    if (collisions_left_ > 0) --collisions_left_;
    return std::unexpected(taken_name_error(path));
  }
  auto created = real_.create_new_file(path, temporary);
  if (created && after_create_) after_create_(path);
  return created;
}

// `write_nothing` returns 0 without touching the file, so a writer's loop sees no progress. With
// `limit_write(3)` and "hello", only "hel" reaches the real write, and the caller must loop for
// the rest.
std::expected<std::size_t, platform::OsError> FaultyFileSystem::write_some(platform::File& file,
                                                                           std::string_view bytes) {
  if (step_ == Step::write) return std::unexpected(error_);
  if (step_ == Step::write_nothing) return 0;
  if (write_limit_) bytes = bytes.substr(0, std::min(bytes.size(), *write_limit_));
  return real_.write_some(file, bytes);
}

std::expected<std::string, platform::OsError> FaultyFileSystem::read_from_start(platform::File& file,
                                                                                std::size_t max_bytes) {
  if (step_ == Step::read) return std::unexpected(error_);
  return real_.read_from_start(file, max_bytes);
}

std::expected<void, platform::OsError> FaultyFileSystem::flush_file(platform::File& file) {
  if (step_ == Step::flush) return std::unexpected(error_);
  return real_.flush_file(file);
}

// Only clearing the attribute (`temporary` false) fails on purpose; setting it always reaches the
// real file system.
std::expected<void, platform::OsError> FaultyFileSystem::set_temporary_attribute(const std::filesystem::path& path,
                                                                                 bool temporary) {
  if (step_ == Step::set_attribute && !temporary) return std::unexpected(error_);
  return real_.set_temporary_attribute(path, temporary);
}

std::expected<void, platform::OsError> FaultyFileSystem::rename_replacing(const std::filesystem::path& from,
                                                                          const std::filesystem::path& to) {
  if (step_ == Step::rename) return std::unexpected(error_);
  return real_.rename_replacing(from, to);
}

// The hook runs before the failure check, so it sees every attempted move, including the one made
// to fail.
std::expected<void, platform::OsError> FaultyFileSystem::move_without_replacing(const std::filesystem::path& from,
                                                                                const std::filesystem::path& to) {
  if (before_move_) before_move_(from, to);
  if (step_ == Step::move) return std::unexpected(error_);
  return real_.move_without_replacing(from, to);
}

std::expected<void, platform::OsError> FaultyFileSystem::remove_file(const std::filesystem::path& path) {
  return real_.remove_file(path);
}

std::expected<platform::EntryKind, platform::OsError> FaultyFileSystem::entry_kind(const std::filesystem::path& path) {
  if (step_ == Step::entry_kind) return std::unexpected(error_);
  return real_.entry_kind(path);
}

std::expected<std::string, platform::BoundedReadError>
FaultyFileSystem::read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
  return real_.read_regular_file(path, max_bytes);
}

bool FaultyFileSystem::metadata_readable(const std::filesystem::path& path) {
  return real_.metadata_readable(path);
}

bool FaultyFileSystem::is_directory(const std::filesystem::path& path) {
  return real_.is_directory(path);
}

platform::EntryKind FaultyFileSystem::followed_entry_kind(const std::filesystem::path& path) {
  return real_.followed_entry_kind(path);
}

std::expected<void, platform::OsError> FaultyFileSystem::create_directories(const std::filesystem::path& path) {
  return real_.create_directories(path);
}

std::expected<platform::File, platform::OsError>
FaultyFileSystem::open_or_create_file(const std::filesystem::path& path) {
  return real_.open_or_create_file(path);
}

std::expected<void, platform::OsError> FaultyFileSystem::lock_whole_file(platform::File& file) {
  return real_.lock_whole_file(file);
}

// The error is made by creating the same name twice for real. The second attempt meets the first
// file, and only a first file this call created is closed and removed. If the second attempt
// succeeds anyway, a fixed code -1 is kept instead. The result is cached in `exists_error_`, so
// later collisions do not touch the disk.
platform::OsError FaultyFileSystem::taken_name_error(const std::filesystem::path& path) {
  if (!exists_error_) {
    // Create the name, then create it again.
    auto first = real_.create_new_file(path, false);
    auto second = real_.create_new_file(path, false);
    if (first) {
      first->close();
      (void)real_.remove_file(path);
    }
    exists_error_ = second ? platform::OsError{-1} : second.error();
  }
  return *exists_error_;
}

std::expected<platform::Folder, platform::OsError> FaultyFileSystem::open_folder(const std::filesystem::path& path) {
  if (step_ == Step::open_folder) return std::unexpected(error_);
  return real_.open_folder(path);
}

// The same `Step::entry_kind` fails both this folder-relative lookup and the path-based
// `entry_kind`.
std::expected<platform::EntryKind, platform::OsError>
FaultyFileSystem::entry_kind_in(const platform::Folder& folder, const std::filesystem::path& name) {
  if (step_ == Step::entry_kind) return std::unexpected(error_);
  return real_.entry_kind_in(folder, name);
}

std::expected<bool, platform::OsError> FaultyFileSystem::links_files_in(const platform::Folder& folder) {
  if (step_ == Step::links) return std::unexpected(error_);
  // `no_links()` answers false without asking the real volume. A scripted failure of the `links`
  // step still takes precedence.
  if (no_links_) return false;
  return real_.links_files_in(folder);
}

// Counted and hooked like `create_new_file`, but the hooks get the folder's path.
// `no_unnamed_files_` is checked after the step failure and returns the platform's own
// "unsupported" code.
std::expected<platform::File, platform::OsError>
FaultyFileSystem::create_unnamed_file_in(const platform::Folder& folder) {
  ++creations_;
  if (before_create_) before_create_(folder.path());
  if (step_ == Step::create_unnamed) return std::unexpected(error_);
  if (no_unnamed_files_) return std::unexpected(code_where(&platform::OsError::unsupported));
  auto created = real_.create_unnamed_file_in(folder);
  if (created && after_create_) after_create_(folder.path());
  return created;
}

std::expected<void, platform::OsError> FaultyFileSystem::name_open_file(platform::File& file,
                                                                        const platform::Folder& folder,
                                                                        const std::filesystem::path& name) {
  // The hook gets the full target path (folder plus name) and runs before the failure check.
  if (before_name_) before_name_(folder.path() / name);
  if (step_ == Step::name_file) return std::unexpected(error_);
  return real_.name_open_file(file, folder, name);
}

std::expected<platform::StandInFile, platform::OsError>
FaultyFileSystem::create_stand_in_file_in(const platform::Folder& folder) {
  ++creations_;
  // Only `after_create_stand_in_` runs after success, with the folder path joined to the name the
  // real call picked; `after_create_` is not called here.
  if (before_create_) before_create_(folder.path());
  if (step_ == Step::create_stand_in) return std::unexpected(error_);
  auto created = real_.create_stand_in_file_in(folder);
  if (created && after_create_stand_in_) after_create_stand_in_(folder.path() / created->name);
  return created;
}

std::expected<void, platform::OsError> FaultyFileSystem::move_stand_in_file(platform::StandInFile& file,
                                                                            const platform::Folder& folder,
                                                                            const std::filesystem::path& name) {
  // Shares `before_name_` with `name_open_file`, so one hook covers both ways a file is put under
  // its final name.
  if (before_name_) before_name_(folder.path() / name);
  if (step_ == Step::move_stand_in) return std::unexpected(error_);
  return real_.move_stand_in_file(file, folder, name);
}

std::expected<void, platform::OsError> FaultyFileSystem::remove_stand_in_file(platform::StandInFile& file,
                                                                              const platform::Folder& folder) {
  return real_.remove_stand_in_file(file, folder);
}

bool FaultyFileSystem::same_entry_name(const std::filesystem::path& a, const std::filesystem::path& b) {
  return real_.same_entry_name(a, b);
}

} // namespace lumbex::testing
