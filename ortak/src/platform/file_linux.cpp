#include "platform/file_detail.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumbex::platform {
namespace {

int fd_of(const File& file) {
  return static_cast<int>(file.native());
}

// Opens with O_CLOEXEC so no child process inherits the descriptor.
std::expected<File, OsError> open_fd(const std::filesystem::path& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(last_error());
  return File::adopt(fd);
}

// Lets a new directory entry for `path` reach the disk; a folder that cannot be synced
// (some file systems refuse) leaves the entry made all the same.
void sync_folder_of(const std::filesystem::path& path) {
  auto folder = path.parent_path();
  if (folder.empty()) folder = ".";
  if (auto dir = open_fd(folder, O_RDONLY | O_DIRECTORY)) ::fsync(fd_of(*dir));
}

} // namespace

bool OsError::not_found() const {
  return code == ENOENT;
}
bool OsError::already_exists() const {
  return code == EEXIST;
}
bool OsError::interrupted() const {
  return code == EINTR;
}
bool OsError::disk_full() const {
  return code == ENOSPC || code == EDQUOT || code == EFBIG;
}
bool OsError::unsupported() const {
  // EISDIR: a kernel that does not know O_TMPFILE reads it as O_DIRECTORY.
  return code == EOPNOTSUPP || code == EISDIR || code == ENOSYS;
}
bool OsError::name_too_long() const {
  return code == ENAMETOOLONG;
}

void make_file_size_limit_a_write_error() {
  std::signal(SIGXFSZ, SIG_IGN);
}

bool File::is_open() const {
  return handle_ >= 0;
}

void File::close() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

namespace detail {

std::expected<File, OsError> open_or_create_file(const std::filesystem::path& path) {
  return open_fd(path, O_RDWR | O_CREAT, 0666);
}

std::expected<void, OsError> lock_whole_file(File& file) {
  // flock belongs to the open file description, so a second open of the same file in
  // this process waits for the first, as LockFileEx does on Windows.
  while (::flock(fd_of(file), LOCK_EX) != 0) {
    if (errno != EINTR) return std::unexpected(last_error());
  }
  return {};
}

std::expected<File, OsError> create_new_file(const std::filesystem::path& path, bool /*temporary*/) {
  // O_EXCL alone already refuses a link under the name; O_NOFOLLOW says so outright.
  return open_fd(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
}

std::expected<std::size_t, OsError> write_some(File& file, std::string_view bytes) {
  const ssize_t n = ::write(fd_of(file), bytes.data(), bytes.size());
  if (n < 0) return std::unexpected(last_error());
  return static_cast<std::size_t>(n);
}

std::expected<std::string, OsError> read_from_start(File& file, std::size_t max_bytes) {
  std::string out;
  char buffer[65536];
  while (out.size() < max_bytes) {
    const std::size_t want = std::min(sizeof buffer, max_bytes - out.size());
    const ssize_t n = ::pread(fd_of(file), buffer, want, static_cast<off_t>(out.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_error());
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

std::expected<void, OsError> flush_file(File& file) {
  if (::fsync(fd_of(file)) != 0) return std::unexpected(last_error());
  return {};
}

std::expected<void, OsError> set_temporary_attribute(const std::filesystem::path&, bool) {
  return {};
}

bool has_temporary_attribute(const std::filesystem::path&) {
  return false;
}

std::expected<void, OsError> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(last_error());
  sync_folder_of(to);
  return {};
}

std::expected<void, OsError> move_without_replacing(const std::filesystem::path& from,
                                                    const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    // File systems without the no-replace rename: a hard link, which never replaces
    // either, then the old name goes.
    if (errno != EINVAL && errno != ENOSYS) return std::unexpected(last_error());
    if (::link(from.c_str(), to.c_str()) != 0) return std::unexpected(last_error());
    (void)::unlink(from.c_str());
  }
  sync_folder_of(to);
  return {};
}

std::expected<std::string, BoundedReadError> read_regular_file(const std::filesystem::path& path,
                                                               std::size_t max_bytes) {
  // O_NONBLOCK: opening a FIFO without a writer returns at once instead of waiting for one.
  auto file = open_fd(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!file) return std::unexpected(BoundedReadError{.os = file.error()});
  struct stat st {};
  if (::fstat(fd_of(*file), &st) != 0) return std::unexpected(BoundedReadError{.os = last_error()});
  // A folder gives the system's own error, as reading it would (and as its open does on Windows).
  if (S_ISDIR(st.st_mode)) return std::unexpected(BoundedReadError{.os = OsError{EISDIR}});
  if (!S_ISREG(st.st_mode)) return std::unexpected(BoundedReadError{.kind = BoundedReadError::Kind::not_regular});
  const BoundedReadError too_large{.kind = BoundedReadError::Kind::too_large, .max_bytes = max_bytes};
  if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) return std::unexpected(too_large);
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  // One byte past the bound tells a file that grew since fstat.
  while (out.size() <= max_bytes) {
    const std::size_t want = std::min(sizeof buffer, max_bytes + 1 - out.size());
    const ssize_t n = ::read(fd_of(*file), buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(BoundedReadError{.os = last_error()});
    }
    if (n == 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return std::unexpected(too_large);
}

std::expected<void, OsError> remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) return std::unexpected(last_error());
  return {};
}

bool metadata_readable(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::expected<EntryKind, OsError> entry_kind(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return EntryKind::missing;
    return std::unexpected(last_error());
  }
  if (S_ISLNK(st.st_mode)) return EntryKind::link;
  if (S_ISREG(st.st_mode)) return EntryKind::regular_file;
  if (S_ISDIR(st.st_mode)) return EntryKind::directory;
  return EntryKind::other;
}

bool is_directory(const std::filesystem::path& path) {
  return is_directory(path.c_str());
}

bool is_directory(const char* name) {
  struct stat st {};
  return ::stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}

std::expected<void, OsError> create_directory(const char* name) {
  if (::mkdir(name, 0777) != 0) return std::unexpected(last_error());
  return {};
}

// Every call takes a path, relative or not, of at most PATH_MAX - 1 bytes (4,095), which its final
// zero brings to PATH_MAX, and refuses one of PATH_MAX bytes (4,096) or more.
std::size_t longest_path_name(std::string_view) {
  return PATH_MAX - 1;
}

OsError name_too_long() {
  return OsError{ENAMETOOLONG};
}

std::expected<std::filesystem::path, OsError> current_directory() {
  std::string buffer(4096, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::char_traits<char>::length(buffer.c_str()));
      return std::filesystem::path(buffer);
    }
    if (errno != ERANGE) return std::unexpected(last_error());
    buffer.resize(buffer.size() * 2);
  }
}

} // namespace detail

} // namespace lumbex::platform
