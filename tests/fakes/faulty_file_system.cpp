#include "fakes/faulty_file_system.hpp"

#include <algorithm>

namespace lumbex::testing {

std::expected<std::filesystem::path, platform::OsError> FaultyFileSystem::current_directory() {
  if (step_ == Step::current_directory) return std::unexpected(error_);
  return real_.current_directory();
}

std::string FaultyFileSystem::random_temporary_name() {
  return real_.random_temporary_name();
}

std::expected<platform::File, platform::OsError> FaultyFileSystem::create_new_file(const std::filesystem::path& path,
                                                                                   bool temporary) {
  ++creations_;
  if (before_create_) before_create_(path);
  if (step_ == Step::create) return std::unexpected(error_);
  if (collisions_left_ != 0) {
    if (collisions_left_ > 0) --collisions_left_;
    if (!exists_error_) {
      // A real "already exists" failure, made once: create the name, then create it again.
      auto first = real_.create_new_file(path, temporary);
      auto second = real_.create_new_file(path, temporary);
      if (first) {
        first->close();
        (void)real_.remove_file(path);
      }
      if (second) return std::unexpected(platform::OsError{-1});
      exists_error_ = second.error();
    }
    return std::unexpected(*exists_error_);
  }
  auto created = real_.create_new_file(path, temporary);
  if (created && after_create_) after_create_(path);
  return created;
}

std::expected<platform::File, platform::OsError> FaultyFileSystem::create_held_file(const std::filesystem::path& path) {
  ++creations_;
  if (before_create_) before_create_(path);
  if (step_ == Step::create) return std::unexpected(error_);
  auto created = real_.create_held_file(path);
  if (created && after_create_) after_create_(path);
  return created;
}

std::expected<std::size_t, platform::OsError> FaultyFileSystem::write_some(platform::File& file,
                                                                           std::string_view bytes) {
  if (step_ == Step::write) return std::unexpected(error_);
  if (step_ == Step::write_nothing) return 0;
  if (write_limit_) bytes = bytes.substr(0, std::min(bytes.size(), *write_limit_));
  return real_.write_some(file, bytes);
}

std::expected<void, platform::OsError> FaultyFileSystem::flush_file(platform::File& file) {
  if (step_ == Step::flush) return std::unexpected(error_);
  return real_.flush_file(file);
}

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

} // namespace lumbex::testing
