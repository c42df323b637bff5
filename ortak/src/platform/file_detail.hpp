#pragma once
#include "platform/file.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

// The operating system's file operations, by name or on an open file. Only the platform layer
// includes this header: its real file system (platform::RealFileSystem) is made of these, and
// the stand-ins of the Linux build read their scripts with them. Every module above reaches the
// files through the platform::FileSystem that start-up lends it, which tests replace.

namespace lumbex::platform::detail {

// Opens a file for reading and writing, creating it when missing and never truncating it;
// other openers may read, write and delete it.
std::expected<File, OsError> open_or_create_file(const std::filesystem::path& path);

// Waits, without a time limit, for an exclusive lock over the whole file. The lock belongs
// to this handle: another handle of the same process waits too. Closing the handle releases it.
std::expected<void, OsError> lock_whole_file(File& file);

// Creates a new file for reading and writing; fails with already_exists() when the name is
// taken, so no existing file is ever opened. With `temporary` the file carries the
// temporary attribute where the platform has one.
std::expected<File, OsError> create_new_file(const std::filesystem::path& path, bool temporary);

// Writes some of the bytes; returns how many were taken (0 only for an empty buffer or
// a device that takes nothing).
std::expected<std::size_t, OsError> write_some(File& file, std::string_view bytes);

// Reads the file from its start, whatever its position: at most `max_bytes` bytes, fewer when
// it ends before.
std::expected<std::string, OsError> read_from_start(File& file, std::size_t max_bytes);

// Flushes the file's data to the disk.
std::expected<void, OsError> flush_file(File& file);

// Sets or clears the temporary attribute of a file (a no-op where there is none).
std::expected<void, OsError> set_temporary_attribute(const std::filesystem::path& path, bool temporary);

// True when the file carries the temporary attribute (never where there is none).
bool has_temporary_attribute(const std::filesystem::path& path);

// Renames a file, replacing an existing target, and lets the rename reach the disk.
std::expected<void, OsError> rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves a file to a name that must not exist yet, in one step: when the target exists
// (even when it appeared a moment ago) the move fails with already_exists() and both files
// stay as they were. The new directory entry is made to reach the disk.
std::expected<void, OsError> move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Reads a whole regular file of at most `max_bytes` bytes. The file is opened without
// waiting (a pipe or a device never blocks the open) and its kind and size are checked on
// the open handle; anything but a regular file, or a file larger than the bound, is refused
// without reading more than the bound.
std::expected<std::string, BoundedReadError> read_regular_file(const std::filesystem::path& path,
                                                               std::size_t max_bytes);

// Deletes a file.
std::expected<void, OsError> remove_file(const std::filesystem::path& path);

// True when the file's metadata can be read (the file exists and is reachable).
bool metadata_readable(const std::filesystem::path& path);

// The kind of entry under this name; a missing name or a missing folder on the way is
// `missing`, any other failure of the lookup is its error.
std::expected<EntryKind, OsError> entry_kind(const std::filesystem::path& path);

// What the name leads to, a link on the way or in its place followed (so never `link`):
// `missing` when nothing is there or the lookup fails.
EntryKind followed_entry_kind(const std::filesystem::path& path);

// True when the path names an existing folder.
bool is_directory(const std::filesystem::path& path);
bool is_directory(const std::filesystem::path::value_type* name);

// Creates one folder (its parent must exist).
std::expected<void, OsError> create_directory(const std::filesystem::path::value_type* name);

// The longest path, in the units of its text, that the system's calls take in the form of
// `name`; a longer one never names a file. The error those calls give for a longer one.
std::size_t longest_path_name(std::basic_string_view<std::filesystem::path::value_type> name);
OsError name_too_long();

// Creates a folder together with every missing parent; an existing folder is success. The
// program's own work and the memory it takes are in proportion to the path's length, however
// deep it is: the existing part of the path is found with a number of lookups that grows with
// the logarithm of the depth, and creating stops at the first folder that cannot be made. The
// system's work is more: each lookup and each folder made hands it the whole path up to that
// level, which it resolves again from the start (the root, or the current folder for a
// relative path), so what it does for every level looked up or created grows with the length
// of that level's path.
std::expected<void, OsError> create_directories(const std::filesystem::path& path);

// The process's current folder.
std::expected<std::filesystem::path, OsError> current_directory();

} // namespace lumbex::platform::detail
