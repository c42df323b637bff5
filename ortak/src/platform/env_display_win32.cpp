#include "platform/env_display.hpp"

#include "platform/env_display_detail.hpp"

namespace lumbex::platform {

std::string env_value_display(const EnvValue& value) {
  const std::wstring& raw = value.path.native();
  std::string out = "\"";
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char32_t c = static_cast<char16_t>(raw[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < raw.size()) {
      const char32_t low = static_cast<char16_t>(raw[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    detail::append_escaped_char(out, c);
  }
  out += "\"";
  return out;
}

} // namespace lumbex::platform
