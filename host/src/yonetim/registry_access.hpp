#pragma once
#include "platform/registry.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

// The program's registry operations under HKEY_CURRENT_USER: keys created or opened with an
// explicit access mask (and view), the default value read as text, values written as REG_SZ
// or REG_DWORD, keys deleted. Failures are the registry's status codes.

namespace lumbex {

// A registry status other than success.
struct RegistryError {
  std::int32_t code = 0;
  // The system's message followed by " (os error {code})".
  std::string message() const { return platform::registry_status_text(code); }
  bool operator==(const RegistryError&) const = default;
};

// A key made or opened by create_hkcu_key, with how it came about.
struct CreatedKey {
  platform::RegistryKey key;
  std::uint32_t disposition = 0; // reg_created_new_key or reg_opened_existing_key
};

// Creates the key (and its missing parents) or opens the existing one.
std::expected<CreatedKey, RegistryError> create_hkcu_key(platform::Registry& registry, std::string_view path,
                                                         std::uint32_t access);

// Opens an existing key; never creates one.
std::expected<platform::RegistryKey, RegistryError> open_hkcu_key(platform::Registry& registry, std::string_view path,
                                                                  std::uint32_t access);

// The key's default value as text: REG_SZ, REG_EXPAND_SZ (not expanded) and REG_MULTI_SZ
// (its strings one per line), trailing NULs removed; any other type is error 222.
std::expected<std::string, RegistryError> read_default_string(platform::Registry& registry,
                                                              const platform::RegistryKey& key);

// Writes a REG_SZ value (the empty name is the default value), with its terminating NUL.
std::expected<void, RegistryError> set_string_value(platform::Registry& registry, const platform::RegistryKey& key,
                                                    std::string_view name, std::string_view text);

// Writes a REG_DWORD value.
std::expected<void, RegistryError> set_dword_value(platform::Registry& registry, const platform::RegistryKey& key,
                                                   std::string_view name, std::uint32_t value);

// Deletes a key without subkeys; `view` is the registry view flag (0 for none).
std::expected<void, RegistryError> delete_hkcu_key(platform::Registry& registry, std::string_view path,
                                                   std::uint32_t view);

} // namespace lumbex
