#include "platform/folder_detail.hpp"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace lumbex::platform {
namespace {

int fd_of(const Folder& folder) {
  return static_cast<int>(folder.handle().native());
}

EntryIdentity identity_of(const struct stat& st) {
  return EntryIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Opens a folder relative to `at` (AT_FDCWD: the current folder). O_DIRECTORY refuses anything
// but a folder before it is opened, and O_NONBLOCK would keep even that open from waiting.
std::expected<Folder, OsError> open_folder_at(int at, const std::filesystem::path& name,
                                              const std::filesystem::path& path, int extra_flags) {
  int fd;
  do {
    fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | extra_flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(last_error());
  File handle = File::adopt(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(last_error());
  return Folder(path, std::move(handle), identity_of(st));
}

// True when the open folder holds nothing but "." and "..".
bool is_empty_folder(int fd) {
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return false;
  DIR* dir = ::fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return false;
  }
  bool empty = true;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  return empty;
}

// Links the open file description itself to `name` in the folder; no name is looked up on its
// side, so whatever someone put under a name it had is never what gets the new name. linkat
// never replaces anything and never follows a link under the new name.
std::expected<void, OsError> link_descriptor(int fd, const Folder& folder, const std::filesystem::path& name) {
  if (::linkat(fd, "", fd_of(folder), name.c_str(), AT_EMPTY_PATH) == 0) return {};
  const OsError refused = last_error();
  // Kernels before 6.10 allow AT_EMPTY_PATH only with CAP_DAC_READ_SEARCH and say ENOENT; the
  // descriptor's link in /proc then names the same open file. A refusal said as EPERM is tried
  // that way once more too.
  if (refused.code != ENOENT && refused.code != EPERM) return std::unexpected(refused);
  const std::string own_link = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, own_link.c_str(), fd_of(folder), name.c_str(), AT_SYMLINK_FOLLOW) == 0) return {};
  // Without /proc the second try finds no such link: then the first answer is the volume's.
  const OsError retried = last_error();
  return std::unexpected(retried.code == ENOENT ? refused : retried);
}

// Whether nobody else can add, remove or rename an entry in the open folder: it is this user's,
// has no group or other write bit and is empty. A file system without permissions shows its
// mount's owner and mode instead (commonly 0755 on FAT, which passes). Anything else is EPERM.
std::expected<void, OsError> check_own_private_folder(const Folder& folder) {
  struct stat st {};
  if (::fstat(fd_of(folder), &st) != 0) return std::unexpected(last_error());
  if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || !is_empty_folder(fd_of(folder)))
    return std::unexpected(OsError{EPERM});
  return {};
}

// Flushes a new entry of the folder; a folder that cannot be flushed keeps it all the same.
void flush_entries_of(const Folder& folder) {
  (void)::fsync(fd_of(folder));
}

} // namespace

namespace detail {

std::expected<Folder, OsError> open_folder(const std::filesystem::path& path) {
  return open_folder_at(AT_FDCWD, path, path, 0);
}

std::expected<EntryKind, OsError> entry_kind_in(const Folder& folder, const std::filesystem::path& name) {
  struct stat st {};
  if (::fstatat(fd_of(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return EntryKind::missing;
    return std::unexpected(last_error());
  }
  if (S_ISLNK(st.st_mode)) return EntryKind::link;
  if (S_ISREG(st.st_mode)) return EntryKind::regular_file;
  if (S_ISDIR(st.st_mode)) return EntryKind::directory;
  return EntryKind::other;
}

std::expected<Folder, OsError> make_private_folder(const Folder& parent, const std::filesystem::path& name) {
  // mkdirat never follows a link under the name and fails on anything that stands there.
  if (::mkdirat(fd_of(parent), name.c_str(), 0700) != 0) return std::unexpected(last_error());
  // Between the creation and the open the name may have been given to something else: what is
  // opened is used only when it is ours alone. O_NOFOLLOW: a link to a folder is not the folder.
  auto folder = open_folder_at(fd_of(parent), name, parent.path() / name, O_NOFOLLOW);
  if (!folder) return std::unexpected(folder.error());
  // A folder that cannot be kept private (a file system that gives every new folder its mount's
  // owner or mode) goes again, as the folder that stands under its name.
  if (auto own = check_own_private_folder(*folder); !own) {
    (void)remove_private_folder(parent, name, *folder);
    return std::unexpected(own.error());
  }
  return folder;
}

std::expected<Folder, OsError> open_own_private_folder(const Folder& parent, const std::filesystem::path& name) {
  // O_NOFOLLOW: a link to a folder is not the folder. Everything else is told by the held
  // handle, so the folder checked is the folder used.
  auto folder = open_folder_at(fd_of(parent), name, parent.path() / name, O_NOFOLLOW);
  if (!folder) return std::unexpected(folder.error());
  if (auto own = check_own_private_folder(*folder); !own) return std::unexpected(own.error());
  return folder;
}

std::expected<File, OsError> create_file_in(const Folder& folder, const std::filesystem::path& name) {
  int fd;
  do {
    fd = ::openat(fd_of(folder), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(last_error());
  return File::adopt(fd);
}

std::expected<File, OsError> create_unnamed_file_in(const Folder& folder, const std::filesystem::path&) {
  // Without O_EXCL, so that it can be linked to a name later. A kernel that does not know
  // O_TMPFILE sees O_DIRECTORY with O_RDWR (EISDIR); a file system that cannot make one says
  // EOPNOTSUPP.
  int fd;
  do {
    fd = ::openat(fd_of(folder), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::unexpected(last_error());
  return File::adopt(fd);
}

std::expected<void, OsError> name_open_file(File& file, const Folder& folder, const std::filesystem::path& name) {
  if (auto linked = link_descriptor(static_cast<int>(file.native()), folder, name); !linked) return linked;
  flush_entries_of(folder);
  return {};
}

std::expected<bool, OsError> links_files_in(const Folder& folder) {
  struct statfs st {};
  if (::fstatfs(fd_of(folder), &st) != 0) return std::unexpected(last_error());
  constexpr decltype(st.f_type) exfat_magic = 0x2011BAB0;
  return st.f_type != MSDOS_SUPER_MAGIC && st.f_type != exfat_magic;
}

std::expected<StandInFile, OsError> create_stand_in_file_in(const Folder& folder,
                                                            const std::filesystem::path& stand_in_name) {
  auto private_folder = make_private_folder(folder, stand_in_name);
  if (!private_folder) return std::unexpected(private_folder.error());
  StandInFile made{.file = {}, .name = stand_in_name, .private_folder = std::move(*private_folder)};
  auto file = create_file_in(made.private_folder, stand_in_name);
  if (!file) {
    (void)remove_private_folder(folder, stand_in_name, made.private_folder);
    return std::unexpected(file.error());
  }
  made.file = std::move(*file);
  return made;
}

std::expected<void, OsError> move_stand_in_file(StandInFile& file, const Folder& folder,
                                                const std::filesystem::path& name) {
  // Where the volume links files after all, the new entry is made from the descriptor itself, so
  // that nothing put under the stand-in's name meanwhile is what takes the name. A link refused
  // for any other reason than a taken name (EPERM as FAT says, or a volume or a security module
  // that refuses links and allows renames) moves the entry instead: nobody else can change the
  // private folder, so the entry moved is the file held open unless a process of this user's
  // changed it. A file that lost its entry there is not moved (what stands under its name is not
  // the file); one renamed inside the folder and replaced is not told apart. RENAME_NOREPLACE
  // never replaces anything and never follows a link under the new name.
  const int fd = static_cast<int>(file.file.native());
  auto linked = link_descriptor(fd, folder, name);
  if (!linked) {
    if (linked.error().already_exists()) return linked;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::unexpected(last_error());
    if (st.st_nlink == 0) return std::unexpected(OsError{ENOENT});
    if (::renameat2(fd_of(file.private_folder), file.name.c_str(), fd_of(folder), name.c_str(), RENAME_NOREPLACE) != 0)
      return std::unexpected(last_error());
  }
  file.moved = true;
  flush_entries_of(folder);
  return {};
}

std::expected<void, OsError> remove_stand_in_file(StandInFile& file, const Folder& folder) {
  file.file.close();
  // Its entry in the private folder: there unless it moved out (a link leaves it there too).
  std::expected<void, OsError> result;
  if (auto removed = remove_file_in(file.private_folder, file.name); !removed && !removed.error().not_found())
    result = removed;
  if (auto removed = remove_private_folder(folder, file.name, file.private_folder); !removed && result)
    result = removed;
  return result;
}

std::expected<void, OsError> remove_file_in(const Folder& folder, const std::filesystem::path& name) {
  if (::unlinkat(fd_of(folder), name.c_str(), 0) != 0) return std::unexpected(last_error());
  return {};
}

std::expected<void, OsError> remove_private_folder(const Folder& parent, const std::filesystem::path& name,
                                                   Folder& folder) {
  // Linux removes a folder by name only: the name is checked to hold the held folder right
  // before it goes. Only an empty folder can go, so at worst an empty one put under the name
  // in that instant would.
  struct stat named {};
  std::expected<void, OsError> result;
  if (::fstatat(fd_of(parent), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    result = std::unexpected(last_error());
  } else if (!S_ISDIR(named.st_mode) || identity_of(named) != folder.identity()) {
    result = std::unexpected(OsError{ENOENT});
  } else if (::unlinkat(fd_of(parent), name.c_str(), AT_REMOVEDIR) != 0) {
    result = std::unexpected(last_error());
  }
  folder.close();
  return result;
}

bool same_entry_name(const std::filesystem::path& a, const std::filesystem::path& b) {
  return a.native() == b.native();
}

} // namespace detail

} // namespace lumbex::platform
