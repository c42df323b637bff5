#include "yonetim/registry_access.hpp"

#include "text/utf.hpp"

#include <vector>

namespace lumbex {
namespace {

constexpr std::uint32_t first_buffer_size = 2048;

std::expected<void, RegistryError> check(std::int32_t status) {
  if (status != platform::registry_success) return std::unexpected(RegistryError{status});
  return {};
}

} // namespace

std::expected<CreatedKey, RegistryError> create_hkcu_key(platform::Registry& registry, std::string_view path,
                                                         std::uint32_t access) {
  const std::u16string wide = utf8_to_utf16z(path);
  platform::RegistryHandle handle = 0;
  std::uint32_t disposition = 0;
  if (auto ok = check(registry.create_key(wide.c_str(), access, handle, disposition)); !ok)
    return std::unexpected(ok.error());
  return CreatedKey{platform::RegistryKey(registry, handle), disposition};
}

std::expected<platform::RegistryKey, RegistryError> open_hkcu_key(platform::Registry& registry, std::string_view path,
                                                                  std::uint32_t access) {
  const std::u16string wide = utf8_to_utf16z(path);
  platform::RegistryHandle handle = 0;
  if (auto ok = check(registry.open_key(wide.c_str(), access, handle)); !ok) return std::unexpected(ok.error());
  return platform::RegistryKey(registry, handle);
}

std::expected<std::string, RegistryError> read_default_string(platform::Registry& registry,
                                                              const platform::RegistryKey& key) {
  const char16_t default_name[] = u"";
  std::vector<std::uint8_t> buffer(first_buffer_size);
  std::uint32_t size = first_buffer_size;
  std::uint32_t type = 0;
  for (;;) {
    const std::int32_t status = registry.query_value(key.handle(), default_name, type, buffer.data(), size);
    if (status == platform::registry_more_data) {
      // `size` now holds the byte count the value needs; there is no bound on the retries.
      if (buffer.size() < size) buffer.resize(size);
      size = static_cast<std::uint32_t>(buffer.size());
      continue;
    }
    if (status != platform::registry_success) return std::unexpected(RegistryError{status});
    break;
  }
  if (type > platform::reg_qword) return std::unexpected(RegistryError{platform::registry_bad_file_type});
  if (type != platform::reg_sz && type != platform::reg_expand_sz && type != platform::reg_multi_sz)
    return std::unexpected(RegistryError{platform::registry_bad_file_type});
  const std::size_t bytes = std::min<std::size_t>(size, buffer.size());
  std::u16string units(bytes / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
  std::string text = utf16_to_utf8(units);
  while (!text.empty() && text.back() == '\0')
    text.pop_back();
  if (type == platform::reg_multi_sz)
    for (char& c : text)
      if (c == '\0') c = '\n';
  return text;
}

std::expected<void, RegistryError> set_string_value(platform::Registry& registry, const platform::RegistryKey& key,
                                                    std::string_view name, std::string_view text) {
  const std::u16string wide_name = utf8_to_utf16z(name);
  const std::u16string data = utf8_to_utf16z(text); // with its one terminating NUL
  std::vector<std::uint8_t> bytes;
  bytes.reserve(data.size() * 2);
  for (const char16_t unit : data) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return check(registry.set_value(key.handle(), wide_name.c_str(), platform::reg_sz, bytes.data(),
                                  static_cast<std::uint32_t>(bytes.size())));
}

std::expected<void, RegistryError> set_dword_value(platform::Registry& registry, const platform::RegistryKey& key,
                                                   std::string_view name, std::uint32_t value) {
  const std::u16string wide_name = utf8_to_utf16z(name);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
  return check(registry.set_value(key.handle(), wide_name.c_str(), platform::reg_dword, bytes, 4));
}

std::expected<void, RegistryError> delete_hkcu_key(platform::Registry& registry, std::string_view path,
                                                   std::uint32_t view) {
  const std::u16string wide = utf8_to_utf16z(path);
  return check(registry.delete_key(wide.c_str(), view));
}

} // namespace lumbex
