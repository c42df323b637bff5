#include "platform/file_detail.hpp"
#include "platform/folder_detail.hpp"

#include <windows.h>

#include <aclapi.h>

#include <cstddef>
#include <cstring>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace lumbex::platform {
namespace {

HANDLE handle_of(const Folder& folder) {
  return reinterpret_cast<HANDLE>(folder.handle().native());
}

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

EntryIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& info) {
  return EntryIdentity{info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// The full form of a path as Win32 makes it before any open ("." and ".." taken back, the
// current folder put in front of a relative one).
std::expected<std::filesystem::path, OsError> full_path(const std::filesystem::path& path) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0) return std::unexpected(last_error());
    if (n < buffer.size()) {
      buffer.resize(n);
      return std::filesystem::path(buffer);
    }
    buffer.resize(n);
  }
}

// Opens a folder by its full path. With `own_entry` a reparse point under the name is opened
// itself, and so refused, instead of being followed.
std::expected<Folder, OsError> open_folder_handle(const std::filesystem::path& full, DWORD access, DWORD share,
                                                  bool own_entry) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (own_entry ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  const HANDLE h = ::CreateFileW(full.c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::unexpected(last_error());
  File handle = File::adopt(reinterpret_cast<std::intptr_t>(h));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h, &info)) return std::unexpected(last_error());
  const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const bool reparse = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!folder || (own_entry && reparse)) return std::unexpected(OsError{ERROR_DIRECTORY});
  return Folder(full, std::move(handle), identity_of(info));
}

// True when the folder, read through its own handle (FILE_LIST_DIRECTORY), holds nothing but
// "." and "..".
bool is_empty_folder(HANDLE folder) {
  alignas(8) unsigned char buffer[4096];
  FILE_INFO_BY_HANDLE_CLASS read = FileIdBothDirectoryRestartInfo;
  while (::GetFileInformationByHandleEx(folder, read, buffer, sizeof buffer)) {
    read = FileIdBothDirectoryInfo;
    const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer);
    for (;;) {
      const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") return false;
      if (entry->NextEntryOffset == 0) break;
      entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(reinterpret_cast<const unsigned char*>(entry) +
                                                             entry->NextEntryOffset);
    }
  }
  return ::GetLastError() == ERROR_NO_MORE_FILES;
}

// The current user's token information (TOKEN_USER), read once for each use.
class CurrentUser {
public:
  std::expected<void, OsError> read() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return std::unexpected(last_error());
    DWORD size = 0;
    (void)::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    buffer_.assign(size, '\0');
    const bool read = ::GetTokenInformation(token, TokenUser, buffer_.data(), size, &size) != 0;
    const OsError read_error = last_error();
    ::CloseHandle(token);
    if (!read) return std::unexpected(read_error);
    return {};
  }
  PSID sid() { return reinterpret_cast<TOKEN_USER*>(buffer_.data())->User.Sid; }

private:
  std::string buffer_;
};

// A security descriptor that lets the current user alone in, passed on to what is made inside.
class OwnerOnlySecurity {
public:
  std::expected<void, OsError> build() {
    if (auto read = user_.read(); !read) return std::unexpected(read.error());
    const PSID sid = user_.sid();
    acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(sid));
    auto* acl = reinterpret_cast<ACL*>(acl_.data());
    if (!::InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) ||
        !::AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS, sid) ||
        !::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
        // Protected: nothing is inherited from the folder it is made in.
        !::SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
      return std::unexpected(last_error());
    attributes_ = SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), &descriptor_, FALSE};
    return {};
  }
  SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

private:
  CurrentUser user_;
  std::string acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
};

// True when the object behind the handle (opened with READ_CONTROL) belongs to this user and
// its DACL grants access to this user alone: no NULL DACL (everyone), no entry for anyone else
// but the operating system's own account (LocalSystem, which Wine lists for every file).
bool is_owner_only(HANDLE handle) {
  CurrentUser user;
  if (!user.read()) return false;
  const PSID sid = user.sid();
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  alignas(8) unsigned char system_buffer[SECURITY_MAX_SID_SIZE];
  DWORD system_size = sizeof system_buffer;
  const PSID system = system_buffer;
  if (!::CreateWellKnownSid(WinLocalSystemSid, nullptr, system, &system_size)) {
    ::LocalFree(descriptor);
    return false;
  }
  bool own = owner != nullptr && ::EqualSid(owner, sid) && dacl != nullptr;
  for (DWORD i = 0; own && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(dacl, i, &ace)) {
      own = false;
      break;
    }
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    // Entries that deny take nothing from the user's own access to hand to anyone else.
    if (header->AceType == ACCESS_DENIED_ACE_TYPE) continue;
    const PSID grantee = reinterpret_cast<PSID>(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart);
    own = header->AceType == ACCESS_ALLOWED_ACE_TYPE && (::EqualSid(grantee, sid) || ::EqualSid(grantee, system));
  }
  ::LocalFree(descriptor);
  return own;
}

// Creates the new file `name` in the folder for reading and writing: CREATE_NEW fails on any
// existing name, a link included, and no other handle can open, rename or delete it while this
// one is open (no sharing). DELETE access lets it be renamed or deleted through this handle.
std::expected<File, OsError> create_held_file(const Folder& folder, const std::filesystem::path& name,
                                              SECURITY_ATTRIBUTES* security, DWORD flags) {
  const HANDLE h = ::CreateFileW((folder.path() / name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, security,
                                 CREATE_NEW, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::unexpected(last_error());
  return File::adopt(reinterpret_cast<std::intptr_t>(h));
}

// The same with a protected DACL that lets this user alone in.
std::expected<File, OsError> create_owner_only_file(const Folder& folder, const std::filesystem::path& name,
                                                    DWORD flags) {
  OwnerOnlySecurity security;
  if (auto built = security.build(); !built) return std::unexpected(built.error());
  return create_held_file(folder, name, security.attributes(), flags);
}

// Opens the folder `name` in `parent` held without FILE_SHARE_DELETE: from then on nobody can
// rename, replace or delete it. It must be a plain folder (not a reparse point put in place of
// the one made). With DELETE access it is removed through this handle.
std::expected<Folder, OsError> open_private_folder_handle(const Folder& parent, const std::filesystem::path& name) {
  return open_folder_handle(parent.path() / name,
                            DELETE | READ_CONTROL | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, true);
}

// The held folder must be empty and this user's alone, as its handle tells.
std::expected<void, OsError> check_own_private_folder(const Folder& folder) {
  if (!is_empty_folder(handle_of(folder))) return std::unexpected(OsError{ERROR_DIR_NOT_EMPTY});
  if (!is_owner_only(handle_of(folder))) return std::unexpected(OsError{ERROR_ACCESS_DENIED});
  return {};
}

// What NtSetInformationFile takes to give an open file another name, declared here for the
// one call that needs it (ntdll's exports, found at run time).
struct IoStatusBlock {
  union {
    LONG status;
    void* pointer;
  };
  ULONG_PTR information;
};

struct FileNameInformationBuffer {
  // FILE_LINK_INFORMATION and FILE_RENAME_INFORMATION share this layout.
  BOOLEAN replace_if_exists;
  HANDLE root_directory;
  ULONG file_name_length;
  WCHAR file_name[1];
};

constexpr int file_rename_information = 10;
constexpr int file_link_information = 11;
constexpr LONG status_success = 0;

// GetProcAddress's result as the function type that any other converts from without a warning.
using AnyFunction = void (*)();
AnyFunction any_function(FARPROC found) {
  return reinterpret_cast<AnyFunction>(found);
}

using NtSetInformationFileFunction = LONG(WINAPI*)(HANDLE, IoStatusBlock*, void*, ULONG, int);
using RtlNtStatusToDosErrorFunction = ULONG(WINAPI*)(LONG);

// Names the open file `name` in the folder's handle through NtSetInformationFile (a link or a
// move), never replacing anything.
std::expected<void, OsError> set_name_by_handle(HANDLE file, const Folder& folder, const std::filesystem::path& name,
                                                int information_class) {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return std::unexpected(last_error());
  const auto set_information =
      reinterpret_cast<NtSetInformationFileFunction>(any_function(::GetProcAddress(ntdll, "NtSetInformationFile")));
  const auto to_dos_error =
      reinterpret_cast<RtlNtStatusToDosErrorFunction>(any_function(::GetProcAddress(ntdll, "RtlNtStatusToDosError")));
  if (set_information == nullptr || to_dos_error == nullptr) return std::unexpected(OsError{ERROR_NOT_SUPPORTED});
  // The buffer holds at least the whole structure: the system refuses a shorter one, which a
  // name of one letter would otherwise give (its text takes less than the structure's tail).
  const std::wstring& text = name.native();
  const std::size_t name_bytes = text.size() * sizeof(wchar_t);
  std::string buffer(
      std::max(sizeof(FileNameInformationBuffer), offsetof(FileNameInformationBuffer, file_name) + name_bytes), '\0');
  FileNameInformationBuffer header{};
  header.replace_if_exists = FALSE;
  header.root_directory = handle_of(folder);
  header.file_name_length = static_cast<ULONG>(name_bytes);
  std::memcpy(buffer.data(), &header, offsetof(FileNameInformationBuffer, file_name));
  std::memcpy(buffer.data() + offsetof(FileNameInformationBuffer, file_name), text.data(), name_bytes);
  IoStatusBlock status{};
  const LONG result =
      set_information(file, &status, buffer.data(), static_cast<ULONG>(buffer.size()), information_class);
  if (result != status_success) return std::unexpected(OsError{static_cast<int>(to_dos_error(result))});
  return {};
}

// Marks the open file (opened with DELETE access) to be deleted when its handle closes.
std::expected<void, OsError> delete_through_handle(HANDLE file) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  if (!::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition))
    return std::unexpected(last_error());
  return {};
}

} // namespace

namespace detail {

std::expected<Folder, OsError> open_folder(const std::filesystem::path& path) {
  auto full = full_path(path);
  if (!full) return std::unexpected(full.error());
  return open_folder_handle(*full, FILE_READ_ATTRIBUTES | SYNCHRONIZE, share_all, false);
}

std::expected<EntryKind, OsError> entry_kind_in(const Folder& folder, const std::filesystem::path& name) {
  return entry_kind(folder.path() / name);
}

std::expected<Folder, OsError> make_private_folder(const Folder& parent, const std::filesystem::path& name) {
  OwnerOnlySecurity security;
  if (auto built = security.build(); !built) return std::unexpected(built.error());
  // CreateDirectoryW fails on any existing name, a link or junction included.
  if (!::CreateDirectoryW((parent.path() / name).c_str(), security.attributes())) return std::unexpected(last_error());
  auto folder = open_private_folder_handle(parent, name);
  if (!folder) return std::unexpected(folder.error());
  // A folder that cannot be kept private (a file system without access lists) goes again,
  // through the handle that was checked.
  if (auto own = check_own_private_folder(*folder); !own) {
    (void)remove_private_folder(parent, name, *folder);
    return std::unexpected(own.error());
  }
  return folder;
}

std::expected<Folder, OsError> open_own_private_folder(const Folder& parent, const std::filesystem::path& name) {
  auto folder = open_private_folder_handle(parent, name);
  if (!folder) return std::unexpected(folder.error());
  if (auto own = check_own_private_folder(*folder); !own) return std::unexpected(own.error());
  return folder;
}

std::expected<File, OsError> create_file_in(const Folder& folder, const std::filesystem::path& name) {
  return create_held_file(folder, name, nullptr, FILE_ATTRIBUTE_NORMAL);
}

std::expected<File, OsError> create_unnamed_file_in(const Folder& folder, const std::filesystem::path& stand_in_name) {
  // FILE_FLAG_DELETE_ON_CLOSE: from its creation on, the file goes when its handle closes, also
  // when the process is ended at any moment.
  return create_owner_only_file(folder, stand_in_name, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE);
}

std::expected<void, OsError> name_open_file(File& file, const Folder& folder, const std::filesystem::path& name) {
  const auto h = reinterpret_cast<HANDLE>(file.native());
  // A link never replaces anything; deleting on close takes only the name the file was opened
  // by, so the stand-in goes with the handle and the new name stays.
  if (auto linked = set_name_by_handle(h, folder, name, file_link_information); !linked) return linked;
  (void)::FlushFileBuffers(h);
  return {};
}

std::expected<bool, OsError> links_files_in(const Folder& folder) {
  DWORD flags = 0;
  std::array<wchar_t, MAX_PATH + 1> file_system{};
  if (!::GetVolumeInformationByHandleW(handle_of(folder), nullptr, 0, nullptr, nullptr, &flags, file_system.data(),
                                       static_cast<DWORD>(file_system.size())))
    return std::unexpected(last_error());
  return (flags & FILE_SUPPORTS_HARD_LINKS) != 0 || std::wstring_view(file_system.data()) == L"NTFS";
}

std::expected<StandInFile, OsError> create_stand_in_file_in(const Folder& folder,
                                                            const std::filesystem::path& stand_in_name) {
  // No delete mark: it stays until it is moved or removed through its handle.
  auto file = create_owner_only_file(folder, stand_in_name, FILE_ATTRIBUTE_NORMAL);
  if (!file) return std::unexpected(file.error());
  return StandInFile{.file = std::move(*file), .name = stand_in_name};
}

std::expected<void, OsError> move_stand_in_file(StandInFile& file, const Folder& folder,
                                                const std::filesystem::path& name) {
  const auto h = reinterpret_cast<HANDLE>(file.file.native());
  if (auto moved = set_name_by_handle(h, folder, name, file_rename_information); !moved) return moved;
  file.moved = true;
  (void)::FlushFileBuffers(h);
  return {};
}

std::expected<void, OsError> remove_stand_in_file(StandInFile& file, const Folder&) {
  // Through its own handle: whatever name it has, no name is looked up again.
  std::expected<void, OsError> result;
  if (!file.moved && file.file.is_open()) result = delete_through_handle(reinterpret_cast<HANDLE>(file.file.native()));
  file.file.close();
  return result;
}

std::expected<void, OsError> remove_file_in(const Folder& folder, const std::filesystem::path& name) {
  if (!::DeleteFileW((folder.path() / name).c_str())) return std::unexpected(last_error());
  return {};
}

std::expected<void, OsError> remove_private_folder(const Folder&, const std::filesystem::path&, Folder& folder) {
  // Marked for deletion through the held handle itself: no name is looked up again.
  auto result = delete_through_handle(handle_of(folder));
  folder.close();
  return result;
}

bool same_entry_name(const std::filesystem::path& a, const std::filesystem::path& b) {
  return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace detail

} // namespace lumbex::platform
