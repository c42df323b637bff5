#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace lumbex::platform {

// An open registry key as the registry hands it out (an HKEY); 0 is none.
using RegistryHandle = std::uintptr_t;

// Status codes of the registry calls (Win32 error codes).
inline constexpr std::int32_t registry_success = 0;
inline constexpr std::int32_t registry_file_not_found = 2;
inline constexpr std::int32_t registry_path_not_found = 3;
inline constexpr std::int32_t registry_access_denied = 5;
inline constexpr std::int32_t registry_invalid_handle = 6;
inline constexpr std::int32_t registry_invalid_drive = 15;
inline constexpr std::int32_t registry_bad_net_path = 53;
inline constexpr std::int32_t registry_bad_net_name = 67;
inline constexpr std::int32_t registry_bad_file_type = 222;
inline constexpr std::int32_t registry_more_data = 234;
inline constexpr std::int32_t registry_bad_db = 1009;
inline constexpr std::int32_t registry_io_failed = 1016;

// Value types.
inline constexpr std::uint32_t reg_none = 0;
inline constexpr std::uint32_t reg_sz = 1;
inline constexpr std::uint32_t reg_expand_sz = 2;
inline constexpr std::uint32_t reg_binary = 3;
inline constexpr std::uint32_t reg_dword = 4;
inline constexpr std::uint32_t reg_multi_sz = 7;
inline constexpr std::uint32_t reg_qword = 11;

// Dispositions of a created key.
inline constexpr std::uint32_t reg_created_new_key = 1;
inline constexpr std::uint32_t reg_opened_existing_key = 2;

// Access rights and registry views.
inline constexpr std::uint32_t key_query_value = 0x0001;
inline constexpr std::uint32_t key_set_value = 0x0002;
inline constexpr std::uint32_t key_read = 0x20019;
inline constexpr std::uint32_t key_write = 0x20006;
inline constexpr std::uint32_t key_all_access = 0xF003F;
inline constexpr std::uint32_t key_wow64_64key = 0x0100;
inline constexpr std::uint32_t key_wow64_32key = 0x0200;

// HKEY_CURRENT_USER; the predefined roots are the sign-extended values 0x80000000 to 0x80000007.
inline constexpr RegistryHandle hkey_current_user =
    static_cast<RegistryHandle>(static_cast<std::intptr_t>(static_cast<std::int32_t>(0x80000001u)));

// True for a predefined root key, which nobody closes.
constexpr bool is_predefined_key(RegistryHandle key) {
  const auto value = static_cast<std::intptr_t>(key);
  const auto first = static_cast<std::intptr_t>(static_cast<std::int32_t>(0x80000000u));
  return value >= first && value <= first + 7;
}

// The registry of the current user, one function per Win32 call the program makes, with the
// call's own arguments and status. Every key path is below HKEY_CURRENT_USER; texts are
// UTF-16 with a terminating NUL.
class Registry {
public:
  virtual ~Registry() = default;

  // RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, NULL, REG_OPTION_NON_VOLATILE, access, NULL, &key, &disposition).
  virtual std::int32_t create_key(const char16_t* path, std::uint32_t access, RegistryHandle& key,
                                  std::uint32_t& disposition) = 0;
  // RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, access, &key).
  virtual std::int32_t open_key(const char16_t* path, std::uint32_t access, RegistryHandle& key) = 0;
  // RegQueryValueExW(key, name, NULL, &type, data, &size): `size` holds the buffer's size on the
  // way in and the value's byte count on the way out (also with status 234, more data).
  virtual std::int32_t query_value(RegistryHandle key, const char16_t* name, std::uint32_t& type, std::uint8_t* data,
                                   std::uint32_t& size) = 0;
  // RegSetValueExW(key, name, 0, type, data, size).
  virtual std::int32_t set_value(RegistryHandle key, const char16_t* name, std::uint32_t type, const std::uint8_t* data,
                                 std::uint32_t size) = 0;
  // RegDeleteKeyExW(HKEY_CURRENT_USER, path, view, 0).
  virtual std::int32_t delete_key(const char16_t* path, std::uint32_t view) = 0;
  // RegCloseKey(key).
  virtual std::int32_t close_key(RegistryHandle key) = 0;
};

// The system's message for a registry status followed by " (os error {status})".
std::string registry_status_text(std::int32_t status);

// An open key with one owner: closed through its registry when the owner lets it go; a
// predefined root key is never closed. Move-only.
class RegistryKey {
public:
  RegistryKey() = default;
  RegistryKey(Registry& registry, RegistryHandle handle) : registry_(&registry), handle_(handle) {}
  ~RegistryKey() { close(); }
  RegistryKey(RegistryKey&& other) noexcept
      : registry_(std::exchange(other.registry_, nullptr)), handle_(std::exchange(other.handle_, 0)) {}
  RegistryKey& operator=(RegistryKey&& other) noexcept {
    if (this != &other) {
      close();
      registry_ = std::exchange(other.registry_, nullptr);
      handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  RegistryHandle handle() const { return handle_; }
  bool is_open() const { return handle_ != 0; }

  // Closes the key now (nothing for none or a predefined root).
  void close() {
    if (registry_ != nullptr && handle_ != 0 && !is_predefined_key(handle_)) registry_->close_key(handle_);
    handle_ = 0;
  }

private:
  Registry* registry_ = nullptr;
  RegistryHandle handle_ = 0;
};

// The build's registry: advapi32 on Windows; on Linux the tree kept in
// $LUMBEX_SIM_DIR/registry.json (without LUMBEX_SIM_DIR an empty tree in memory).
std::unique_ptr<Registry> make_registry();

} // namespace lumbex::platform
