#include "platform/os_error.hpp"
#include "platform/registry.hpp"
#include "platform/wide_text_win32.hpp"

#include <windows.h>

namespace lumbex::platform {
namespace {

HKEY hkey_of(RegistryHandle key) {
  return reinterpret_cast<HKEY>(key);
}

// advapi32's registry calls under HKEY_CURRENT_USER.
class Win32Registry final : public Registry {
public:
  std::int32_t create_key(const char16_t* path, std::uint32_t access, RegistryHandle& key,
                          std::uint32_t& disposition) override {
    HKEY opened = nullptr;
    DWORD how = 0;
    const LONG status = ::RegCreateKeyExW(HKEY_CURRENT_USER, wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                          nullptr, &opened, &how);
    if (status == ERROR_SUCCESS) {
      key = reinterpret_cast<RegistryHandle>(opened);
      disposition = how;
    }
    return status;
  }

  std::int32_t open_key(const char16_t* path, std::uint32_t access, RegistryHandle& key) override {
    HKEY opened = nullptr;
    const LONG status = ::RegOpenKeyExW(HKEY_CURRENT_USER, wide(path), 0, access, &opened);
    if (status == ERROR_SUCCESS) key = reinterpret_cast<RegistryHandle>(opened);
    return status;
  }

  std::int32_t query_value(RegistryHandle key, const char16_t* name, std::uint32_t& type, std::uint8_t* data,
                           std::uint32_t& size) override {
    DWORD value_type = type;
    DWORD value_size = size;
    const LONG status = ::RegQueryValueExW(hkey_of(key), wide(name), nullptr, &value_type, data, &value_size);
    type = value_type;
    size = value_size;
    return status;
  }

  std::int32_t set_value(RegistryHandle key, const char16_t* name, std::uint32_t type, const std::uint8_t* data,
                         std::uint32_t size) override {
    return ::RegSetValueExW(hkey_of(key), wide(name), 0, type, data, size);
  }

  std::int32_t delete_key(const char16_t* path, std::uint32_t view) override {
    return ::RegDeleteKeyExW(HKEY_CURRENT_USER, wide(path), view, 0);
  }

  std::int32_t close_key(RegistryHandle key) override { return ::RegCloseKey(hkey_of(key)); }
};

static_assert(sizeof(RegistryHandle) == sizeof(HKEY));

} // namespace

std::unique_ptr<Registry> make_registry() {
  return std::make_unique<Win32Registry>();
}

std::string registry_status_text(std::int32_t status) {
  return os_error_text(status);
}

} // namespace lumbex::platform
