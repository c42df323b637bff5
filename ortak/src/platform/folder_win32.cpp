#include "platform/file_detail.hpp"
#include "platform/folder_detail.hpp"

#include <windows.h>

#include <aclapi.h>

#include <cstddef>
#include <cstring>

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

// A security descriptor that lets the current user alone in, passed on to what is made inside.
class OwnerOnlySecurity {
public:
  std::expected<void, OsError> build() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return std::unexpected(last_error());
    DWORD size = 0;
    (void)::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user_.resize(size);
    const bool read = ::GetTokenInformation(token, TokenUser, user_.data(), size, &size) != 0;
    const OsError read_error = last_error();
    ::CloseHandle(token);
    if (!read) return std::unexpected(read_error);
    const PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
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
  std::string user_;
  std::string acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
};


// True when the object behind the handle (opened with READ_CONTROL) belongs to this user and
// its DACL grants access to this user alone: no NULL DACL (everyone), no entry for anyone else
// but the operating system's own account (LocalSystem, which Wine lists for every file).
bool is_owner_only(HANDLE handle) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  (void)::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string user(size, '\0');
  const bool read = ::GetTokenInformation(token, TokenUser, user.data(), size, &size) != 0;
  ::CloseHandle(token);
  if (!read) return false;
  const PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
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
  const std::wstring& text = name.native();
  std::string buffer(offsetof(FileNameInformationBuffer, file_name) + text.size() * sizeof(wchar_t), '\0');
  FileNameInformationBuffer header{};
  header.replace_if_exists = FALSE;
  header.root_directory = handle_of(folder);
  header.file_name_length = static_cast<ULONG>(text.size() * sizeof(wchar_t));
  std::memcpy(buffer.data(), &header, offsetof(FileNameInformationBuffer, file_name));
  std::memcpy(buffer.data() + offsetof(FileNameInformationBuffer, file_name), text.data(),
              text.size() * sizeof(wchar_t));
  IoStatusBlock status{};
  const LONG result =
      set_information(file, &status, buffer.data(), static_cast<ULONG>(buffer.size()), information_class);
  if (result != status_success) return std::unexpected(OsError{static_cast<int>(to_dos_error(result))});
  return {};
}

// FILE_DISPOSITION_INFO_EX and its flags (Windows 10, 1709 on): whether the file goes when
// its last handle closes, changeable also for a file opened with FILE_FLAG_DELETE_ON_CLOSE.
struct DispositionInfoEx {
  DWORD flags;
};
constexpr auto file_disposition_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD disposition_delete = 0x1;
constexpr DWORD disposition_on_close = 0x8;

std::expected<void, OsError> set_delete_on_close(HANDLE file, bool delete_on_close) {
  DispositionInfoEx disposition{disposition_on_close | (delete_on_close ? disposition_delete : 0)};
  if (!::SetFileInformationByHandle(file, file_disposition_info_ex, &disposition, sizeof disposition))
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
  return open_own_private_folder(parent, name);
}

std::expected<Folder, OsError> open_own_private_folder(const Folder& parent, const std::filesystem::path& name) {
  // Held without FILE_SHARE_DELETE: from here on nobody can rename, replace or delete it. What
  // is opened must be a plain folder (not a reparse point put in place of the one made), empty
  // and this user's alone, as its handle tells; anything else is left alone. With DELETE access
  // it is removed through this handle.
  auto folder = open_folder_handle(parent.path() / name,
                                   DELETE | READ_CONTROL | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, true);
  if (!folder) return std::unexpected(folder.error());
  if (!is_empty_folder(handle_of(*folder))) return std::unexpected(OsError{ERROR_DIR_NOT_EMPTY});
  if (!is_owner_only(handle_of(*folder))) return std::unexpected(OsError{ERROR_ACCESS_DENIED});
  return folder;
}

std::expected<File, OsError> create_file_in(const Folder& folder, const std::filesystem::path& name) {
  // CREATE_NEW fails on any existing name, a link included; no sharing while it is open. DELETE
  // access lets name_open_file move it through this handle.
  const HANDLE h = ::CreateFileW((folder.path() / name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::unexpected(last_error());
  return File::adopt(reinterpret_cast<std::intptr_t>(h));
}

std::expected<File, OsError> create_unnamed_file_in(const Folder& folder, const std::filesystem::path& stand_in_name) {
  OwnerOnlySecurity security;
  if (auto built = security.build(); !built) return std::unexpected(built.error());
  // FILE_FLAG_DELETE_ON_CLOSE: from its creation on, the file goes when its handle closes, also
  // when the process is ended at any moment.
  const HANDLE h =
      ::CreateFileW((folder.path() / stand_in_name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                    security.attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::unexpected(last_error());
  return File::adopt(reinterpret_cast<std::intptr_t>(h));
}

std::expected<void, OsError> name_open_file(File& file, const Folder& folder, const std::filesystem::path& name) {
  const auto h = reinterpret_cast<HANDLE>(file.native());
  // A link never replaces anything; deleting on close takes only the name the file was opened
  // by, so the stand-in goes with the handle and the new name stays.
  auto linked = set_name_by_handle(h, folder, name, file_link_information);
  if (linked) {
    (void)::FlushFileBuffers(h);
    return {};
  }
  // File systems without links (FAT), or one that refuses a link to a file marked for deletion
  // (a pending deletion reads as access denied): the file itself moves there, no longer to be
  // deleted on close so that it stays (marked again when the move fails). The move never
  // replaces anything either.
  const int code = linked.error().code;
  if (code != ERROR_NOT_SUPPORTED && code != ERROR_INVALID_FUNCTION && code != ERROR_INVALID_PARAMETER &&
      code != ERROR_ACCESS_DENIED)
    return std::unexpected(linked.error());
  if (auto kept = set_delete_on_close(h, false); !kept) return std::unexpected(kept.error());
  if (auto moved = set_name_by_handle(h, folder, name, file_rename_information); !moved) {
    (void)set_delete_on_close(h, true);
    return std::unexpected(moved.error());
  }
  (void)::FlushFileBuffers(h);
  return {};
}

std::expected<void, OsError> remove_file_in(const Folder& folder, const std::filesystem::path& name) {
  if (!::DeleteFileW((folder.path() / name).c_str())) return std::unexpected(last_error());
  return {};
}

std::expected<void, OsError> remove_private_folder(const Folder&, const std::filesystem::path&, Folder& folder) {
  // Marked for deletion through the held handle itself: no name is looked up again.
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  std::expected<void, OsError> result;
  if (!::SetFileInformationByHandle(handle_of(folder), FileDispositionInfo, &disposition, sizeof disposition))
    result = std::unexpected(last_error());
  folder.close();
  return result;
}

bool same_entry_name(const std::filesystem::path& a, const std::filesystem::path& b) {
  return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace detail

} // namespace lumbex::platform
