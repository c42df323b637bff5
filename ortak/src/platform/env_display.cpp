#include "platform/env_display_detail.hpp"

#include <array>
#include <charconv>

namespace lumbex::platform::detail {

void append_escaped_char(std::string& out, char32_t c) {
  switch (c) {
  case U'"': out += "\\\""; return;
  case U'\\': out += "\\\\"; return;
  case U'\n': out += "\\n"; return;
  case U'\r': out += "\\r"; return;
  case U'\t': out += "\\t"; return;
  case U'\0': out += "\\0"; return;
  default: break;
  }
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF)) {
    std::array<char, 8> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<std::uint32_t>(c), 16).ptr;
    out += "\\u{";
    out.append(digits.data(), end);
    out += "}";
    return;
  }
  // UTF-8 of the character.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

} // namespace lumbex::platform::detail
