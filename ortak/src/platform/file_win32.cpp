#include "platform/file_detail.hpp"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <optional>

namespace lumbex::platform {
namespace {

HANDLE handle_of(const File& file) {
  return reinterpret_cast<HANDLE>(file.native());
}

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens with the default security attributes: the handle is not inheritable.
std::expected<File, OsError> open_handle(const std::filesystem::path& path, DWORD access, DWORD disposition,
                                         DWORD attributes) {
  const HANDLE h = ::CreateFileW(path.c_str(), access, share_all, nullptr, disposition, attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::unexpected(last_error());
  return File::adopt(reinterpret_cast<std::intptr_t>(h));
}

} // namespace

bool OsError::not_found() const {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}
bool OsError::already_exists() const {
  return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}
bool OsError::interrupted() const {
  return false;
}
bool OsError::disk_full() const {
  return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL || code == ERROR_FILE_TOO_LARGE;
}
bool OsError::unsupported() const {
  return code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION;
}
bool OsError::name_too_long() const {
  return code == ERROR_FILENAME_EXCED_RANGE;
}

void make_file_size_limit_a_write_error() {}

bool File::is_open() const {
  return handle_ != -1 && handle_ != 0;
}

void File::close() {
  if (is_open()) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

namespace detail {

std::expected<File, OsError> open_or_create_file(const std::filesystem::path& path) {
  return open_handle(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, 0);
}

std::expected<void, OsError> lock_whole_file(File& file) {
  // An unnamed auto-reset event for the OVERLAPPED record; closed whatever happens.
  const HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (event == nullptr) return std::unexpected(last_error());
  OVERLAPPED overlapped{};
  overlapped.Offset = 0;
  overlapped.OffsetHigh = 0;
  overlapped.hEvent = event;
  std::expected<void, OsError> result;
  if (!::LockFileEx(handle_of(file), LOCKFILE_EXCLUSIVE_LOCK, 0, 0xFFFFFFFF, 0xFFFFFFFF, &overlapped)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_IO_PENDING) {
      DWORD transferred = 0;
      if (!::GetOverlappedResult(handle_of(file), &overlapped, &transferred, TRUE))
        result = std::unexpected(last_error());
    } else {
      result = std::unexpected(OsError{static_cast<int>(error)});
    }
  }
  ::CloseHandle(event);
  return result;
}

std::expected<File, OsError> create_new_file(const std::filesystem::path& path, bool temporary) {
  return open_handle(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW,
                     temporary ? FILE_ATTRIBUTE_TEMPORARY : FILE_ATTRIBUTE_NORMAL);
}

std::expected<std::size_t, OsError> write_some(File& file, std::string_view bytes) {
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::numeric_limits<DWORD>::max()));
  DWORD written = 0;
  if (!::WriteFile(handle_of(file), bytes.data(), chunk, &written, nullptr)) return std::unexpected(last_error());
  return static_cast<std::size_t>(written);
}

std::expected<std::string, OsError> read_from_start(File& file, std::size_t max_bytes) {
  std::string out;
  char buffer[65536];
  while (out.size() < max_bytes) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(sizeof buffer, max_bytes - out.size()));
    // The offset in the OVERLAPPED record makes the read positioned on a synchronous handle.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(out.size() & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(out.size()) >> 32);
    DWORD n = 0;
    if (!::ReadFile(handle_of(file), buffer, want, &n, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return std::unexpected(last_error());
    }
    if (n == 0) break;
    out.append(buffer, n);
  }
  return out;
}

std::expected<void, OsError> flush_file(File& file) {
  if (!::FlushFileBuffers(handle_of(file))) return std::unexpected(last_error());
  return {};
}

std::expected<void, OsError> set_temporary_attribute(const std::filesystem::path& path, bool temporary) {
  if (!::SetFileAttributesW(path.c_str(), temporary ? FILE_ATTRIBUTE_TEMPORARY : FILE_ATTRIBUTE_NORMAL))
    return std::unexpected(last_error());
  return {};
}

bool has_temporary_attribute(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_TEMPORARY) != 0;
}

std::expected<void, OsError> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return std::unexpected(last_error());
  return {};
}

std::expected<void, OsError> move_without_replacing(const std::filesystem::path& from,
                                                    const std::filesystem::path& to) {
  // Without MOVEFILE_REPLACE_EXISTING an existing target fails the move.
  if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return std::unexpected(last_error());
  return {};
}

std::expected<std::string, BoundedReadError> read_regular_file(const std::filesystem::path& path,
                                                               std::size_t max_bytes) {
  auto file = open_handle(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (!file) return std::unexpected(BoundedReadError{.os = file.error()});
  // A pipe, a console or another device is not a disk file; a folder does not open here.
  if (::GetFileType(handle_of(*file)) != FILE_TYPE_DISK)
    return std::unexpected(BoundedReadError{.kind = BoundedReadError::Kind::not_regular});
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle_of(*file), &info))
    return std::unexpected(BoundedReadError{.os = last_error()});
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return std::unexpected(BoundedReadError{.kind = BoundedReadError::Kind::not_regular});
  const BoundedReadError too_large{.kind = BoundedReadError::Kind::too_large, .max_bytes = max_bytes};
  const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  if (size > max_bytes) return std::unexpected(too_large);
  std::string out;
  out.reserve(static_cast<std::size_t>(size));
  char buffer[65536];
  // One byte past the bound tells a file that grew since the size was read.
  while (out.size() <= max_bytes) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(sizeof buffer, max_bytes + 1 - out.size()));
    DWORD n = 0;
    if (!::ReadFile(handle_of(*file), buffer, want, &n, nullptr))
      return std::unexpected(BoundedReadError{.os = last_error()});
    if (n == 0) return out;
    out.append(buffer, n);
  }
  return std::unexpected(too_large);
}

std::expected<void, OsError> remove_file(const std::filesystem::path& path) {
  if (!::DeleteFileW(path.c_str())) return std::unexpected(last_error());
  return {};
}

bool metadata_readable(const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != 0;
}

std::expected<EntryKind, OsError> entry_kind(const std::filesystem::path& path) {
  // GetFileAttributesW reports a link's or junction's own attributes, with the reparse bit.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const OsError error = last_error();
    if (error.not_found()) return EntryKind::missing;
    return std::unexpected(error);
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return EntryKind::link;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::directory;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return EntryKind::other;
  return EntryKind::regular_file;
}

bool is_directory(const std::filesystem::path& path) {
  return is_directory(path.c_str());
}

bool is_directory(const wchar_t* name) {
  const DWORD attributes = ::GetFileAttributesW(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::expected<void, OsError> create_directory(const wchar_t* name) {
  if (!::CreateDirectoryW(name, nullptr)) return std::unexpected(last_error());
  return {};
}

// A program that does not declare itself aware of long paths, as this one, names files by paths
// of at most MAX_PATH - 1 UTF-16 units (259), which the final zero brings to MAX_PATH; one of 260
// or more is refused. Only the "\\?\" form reaches the system's own limit of about 32,767 units:
// taken here at most 32,767, the prefix counted and the final zero not, and one of 32,768 or more
// refused. (Wine takes longer paths in the short form too, but the work of each of its calls then
// grows with the path's depth.)
std::size_t longest_path_name(std::wstring_view name) {
  return name.starts_with(LR"(\\?\)") ? 32767 : MAX_PATH - 1;
}

OsError name_too_long() {
  return OsError{ERROR_FILENAME_EXCED_RANGE};
}

std::expected<std::filesystem::path, OsError> current_directory() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return std::unexpected(last_error());
    if (n < buffer.size()) {
      buffer.resize(n);
      return std::filesystem::path(buffer);
    }
    buffer.resize(n);
  }
}

} // namespace detail

} // namespace lumbex::platform
