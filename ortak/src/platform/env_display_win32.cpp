#include "platform/env_display.hpp"

#include "platform/env_display_detail.hpp"
#include "text/utf.hpp"

namespace lumbex::platform {

std::string env_value_display(const EnvValue& value) {
  const std::wstring& raw = value.path.native();
  const std::u16string_view units(reinterpret_cast<const char16_t*>(raw.data()), raw.size());
  std::string out = "\"";
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      out += utf16_to_utf8(units.substr(i, 2));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      detail::append_unicode_escape(out, c); // unpaired surrogate
    } else if (c < 0x80) {
      detail::append_ascii_shown(out, static_cast<char>(c));
    } else if (c < 0xA0) {
      detail::append_unicode_escape(out, c); // C1 control character
    } else {
      out += utf16_to_utf8(units.substr(i, 1));
    }
  }
  out += "\"";
  return out;
}

} // namespace lumbex::platform
