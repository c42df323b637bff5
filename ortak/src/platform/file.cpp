#include "platform/file_detail.hpp"

#include "platform/os_error.hpp"

#include <system_error>
#include <utility>

namespace lumbex::platform {

std::string OsError::message() const {
  return os_error_text(code);
}

std::string BoundedReadError::message() const {
  switch (kind) {
  case Kind::not_regular:
    return "düzenli bir dosya değil";
  case Kind::too_large:
    return "dosya " + std::to_string(max_bytes) + " bayttan büyük";
  case Kind::os:
    break;
  }
  return os.message();
}

OsError last_error() {
  return OsError{last_os_error()};
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

File::~File() {
  close();
}

namespace detail {

std::expected<void, OsError> create_directories(const std::filesystem::path& path) {
  if (path.empty() || detail::is_directory(path)) return {};
  const auto parent = path.parent_path();
  if (!parent.empty() && parent != path && path.has_relative_path()) {
    if (auto made = detail::create_directories(parent); !made) return made;
  }
  auto made = detail::create_directory(path);
  if (!made && made.error().already_exists() && detail::is_directory(path)) return {};
  return made;
}

EntryKind followed_entry_kind(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error) return EntryKind::missing;
  switch (status.type()) {
  case std::filesystem::file_type::not_found:
    return EntryKind::missing;
  case std::filesystem::file_type::regular:
    return EntryKind::regular_file;
  case std::filesystem::file_type::directory:
    return EntryKind::directory;
  default:
    return EntryKind::other;
  }
}

} // namespace detail

} // namespace lumbex::platform
