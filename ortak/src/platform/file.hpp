#pragma once
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

// The types of the file operations: their errors, an open file, what stands under a name. The
// operations themselves are platform::FileSystem's (platform/file_system.hpp).

namespace lumbex::platform {

// An operating-system error code: GetLastError() on Windows, errno elsewhere.
struct OsError {
  int code = 0;
  // The system's message followed by " (os error {code})".
  std::string message() const;
  // The named file or a folder on its way does not exist.
  bool not_found() const;
  // A file or folder of that name exists already.
  bool already_exists() const;
  // The call was interrupted before it did anything and may simply be repeated.
  bool interrupted() const;
  // The write found no room: the disk, the user's quota on it or the process's file-size limit
  // is full.
  bool disk_full() const;
  // The file system (or the kernel) cannot do what was asked at all.
  bool unsupported() const;
  // A name or path longer than the system can hold.
  bool name_too_long() const;
};

// The last error of the calling thread as an OsError.
OsError last_error();

// Makes a write past the process's file-size limit fail with an error (disk_full()) instead of
// ending the process: on Linux SIGXFSZ is ignored for the whole process (child processes start
// with its default again); Windows has no such limit. Called once at start-up.
void make_file_size_limit_a_write_error();

// One open file. Move-only; the handle is closed when the object goes away. Handles are
// never inherited by child processes.
class File {
public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool is_open() const;
  void close();

  // The native handle (a HANDLE or a file descriptor) as an integer.
  std::intptr_t native() const { return handle_; }
  static File adopt(std::intptr_t handle) { return File(handle); }

private:
  explicit File(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_ = -1;
};

// Why a bounded read of a regular file failed.
struct BoundedReadError {
  enum class Kind { os, not_regular, too_large };
  Kind kind = Kind::os;
  OsError os;                // for Kind::os
  std::size_t max_bytes = 0; // for Kind::too_large
  // The system text, or a short Turkish text for a file that is not regular or too large.
  std::string message() const;
  // True when the name does not exist.
  bool not_found() const { return kind == Kind::os && os.not_found(); }
};

// What stands under a name, looked at itself: a link (a symbolic link, a junction or any other
// reparse point) is reported as a link and never followed.
enum class EntryKind { missing, regular_file, directory, link, other };

} // namespace lumbex::platform
