#pragma once
#include "platform/folder.hpp"

#include <expected>
#include <filesystem>

// The operating system's work inside held folders (platform/folder.hpp). Only the platform
// layer includes this header: its real file system (platform::RealFileSystem) is made of these;
// every module above works in folders through the platform::FileSystem that start-up lends it.

namespace lumbex::platform::detail {

// Opens an existing folder to work in it. A link on the way, or in place of the folder, is
// followed. The open never waits: a FIFO, a device or anything else that is not a folder fails
// at once.
std::expected<Folder, OsError> open_folder(const std::filesystem::path& path);

// What stands under `name` in the folder, looked at itself: a link is reported, never followed.
std::expected<EntryKind, OsError> entry_kind_in(const Folder& folder, const std::filesystem::path& name);

// Makes the new folder `name` in `parent` that nobody else can change (mode 0700; on Windows a
// protected DACL with this user alone), and holds it. It is made exclusively (a taken name fails
// with already_exists(), whatever stands there), then opened without following a link and
// checked through the held handle as open_own_private_folder checks it. What opened but failed
// the check (a file system that gives every new folder its mount's owner or mode, or one
// without access lists) is removed again as remove_private_folder removes it, so only while it
// is empty and, on Linux, still stands under `name`; what could not be opened is left alone. On
// Windows nobody can rename or delete it while it is held; elsewhere work relative to its handle
// stays in it even when its name is taken away.
std::expected<Folder, OsError> make_private_folder(const Folder& parent, const std::filesystem::path& name);

// Opens the folder `name` in `parent` without following a link and holds it when nobody else can
// change it, as told through the held handle: empty, owned by this user and writable by nobody
// else (on Linux no group or other write bits in its mode, so that a FAT mount's usual 0755
// passes; on Windows a DACL that grants this user alone). Anything else fails (EPERM,
// ERROR_ACCESS_DENIED, ERROR_DIR_NOT_EMPTY) and is left alone.
std::expected<Folder, OsError> open_own_private_folder(const Folder& parent, const std::filesystem::path& name);

// Creates the new file `name` in the folder for reading and writing: exclusively and never
// through a link, so nothing that stands under the name is ever opened (it fails with
// already_exists()). On Windows no other handle can open, rename or delete the file while this
// one is open.
std::expected<File, OsError> create_file_in(const Folder& folder, const std::filesystem::path& name);

// Creates a new file for reading and writing in the folder that no other process can reach by
// a name and that leaves nothing behind when it is closed, however the process ends, unless
// name_open_file named it first. On Linux it has no name at all (O_TMPFILE); a file system that
// cannot make such a file fails with unsupported(). Windows makes no file without a name: it is
// made under `stand_in_name` (exclusively; a taken name fails with already_exists()), with a
// protected DACL that lets this user alone in, held without sharing (nobody else can open,
// rename or delete it) and deleted when its handle closes (FILE_FLAG_DELETE_ON_CLOSE, from its
// creation on).
std::expected<File, OsError> create_unnamed_file_in(const Folder& folder, const std::filesystem::path& stand_in_name);

// Gives the open file itself (never whatever stands under a name it had) the new name `name`
// in the held folder by a hard link, without ever replacing anything: when anything at all
// stands under the name (a file, a link, dangling or not, a folder, a FIFO), the call fails with
// already_exists() and that entry stays as it was. A file that has lost every name of its own
// (one that was not made unnamed) cannot be named again, and a file system without hard links
// refuses it (FAT, exFAT: Linux says EPERM, Windows access denied or an unsupported call). Once
// named, the folder (Linux) or the file (Windows) is flushed; a flush that fails leaves the name
// given all the same. A file from create_unnamed_file_in stays under `name` when it is closed.
// Linux links the descriptor itself (linkat with AT_EMPTY_PATH, or its /proc/self/fd link where
// the kernel asks a privilege for that); the file keeps any name it had. Windows links the
// handle into the folder's handle (NtSetInformationFile, FileLinkInformation); the stand-in
// name, the one it was opened by, goes when the handle closes. Wine reaches the entries of a
// held folder by the path it was opened by, so there a folder renamed and replaced by a link
// since its opening sends the name where the link leads.
std::expected<void, OsError> name_open_file(File& file, const Folder& folder, const std::filesystem::path& name);

// Whether files on the folder's volume can take a second name (hard links), as told through the
// held folder's handle. Linux: every file system but FAT and exFAT (fstatfs); one that refuses
// a link all the same says so when it is made. Windows: a volume that tells
// FILE_SUPPORTS_HARD_LINKS, or an NTFS volume, which always has them (Wine tells NTFS without the
// flag); FAT, FAT32 and exFAT have none.
std::expected<bool, OsError> links_files_in(const Folder& folder);

// Creates a new file for reading and writing that stands under `stand_in_name` until
// move_stand_in_file gives it its own name in `folder`, where nobody else can take the stand-in
// name from it: on Windows in `folder` itself (exclusively, with a protected DACL that lets this
// user alone in, held without sharing, so that nobody else can open, rename or delete it, and
// without a delete mark: it stays until it is moved or removed); elsewhere in a new private
// folder of that name made in `folder` (make_private_folder), as the file of the same name in
// it, made with mode 0600 (on a file system without permissions it has the mount's mode, as the
// file moved to its own name will have there; nobody else can rename, replace or remove it, since
// nobody else can change the folder). A taken name fails with already_exists(). For file systems
// without hard links.
std::expected<StandInFile, OsError> create_stand_in_file_in(const Folder& folder,
                                                            const std::filesystem::path& stand_in_name);

// Moves the stand-in file to the new name `name` in the folder it was made for, never replacing
// anything: when anything at all stands under the name the call fails with already_exists() and
// that entry stays as it was. Windows renames the open file through its handle into the folder's
// handle (NtSetInformationFile, FileRenameInformation, not replacing). Linux links the
// descriptor itself where the volume lets it after all, as name_open_file does; a link refused
// for any other reason than a taken name moves the entry out of the held private folder instead
// (renameat2 with RENAME_NOREPLACE; a file system that cannot rename without replacing fails
// with EINVAL), unless the file has lost its entry there (ENOENT: what stands under its name is
// not the file). Once moved, the folder (Linux) or the file (Windows) is flushed; a flush that
// fails leaves the move done all the same.
std::expected<void, OsError> move_stand_in_file(StandInFile& file, const Folder& folder,
                                                const std::filesystem::path& name);

// Removes what is left of the stand-in file made in `folder` and closes it: the file unless it
// was moved (Windows: through its own handle; elsewhere its entry in the private folder, which
// may be gone already), then the private folder (remove_private_folder). Everything is tried;
// the first failure is the answer, and what it concerns stays.
std::expected<void, OsError> remove_stand_in_file(StandInFile& file, const Folder& folder);

// Deletes the file `name` in the folder (never what a link there points to).
std::expected<void, OsError> remove_file_in(const Folder& folder, const std::filesystem::path& name);

// Removes the held, empty private folder that was made as `name` in `parent`, and closes it.
// On Windows through its own handle; elsewhere only while `name` in `parent` still holds that
// very folder (a folder put there in its place stays).
std::expected<void, OsError> remove_private_folder(const Folder& parent, const std::filesystem::path& name,
                                                   Folder& folder);

// True when two names of entries in one folder name the same entry as the file system compares
// names: byte for byte on Linux, without regard to case on Windows.
bool same_entry_name(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace lumbex::platform::detail
