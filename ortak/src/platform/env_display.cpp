#include "platform/env_display_detail.hpp"

#include <array>
#include <charconv>

namespace lumbex::platform::detail {

void append_unicode_escape(std::string& out, std::uint32_t code) {
  std::array<char, 8> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), code, 16).ptr;
  out += "\\u{";
  out.append(digits.data(), end);
  out += "}";
}

void append_ascii_shown(std::string& out, char c) {
  switch (c) {
  case '"':
    out += "\\\"";
    return;
  case '\\':
    out += "\\\\";
    return;
  case '\n':
    out += "\\n";
    return;
  case '\r':
    out += "\\r";
    return;
  case '\t':
    out += "\\t";
    return;
  case '\0':
    out += "\\0";
    return;
  default:
    break;
  }
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
    append_unicode_escape(out, static_cast<unsigned char>(c));
    return;
  }
  out += c;
}

} // namespace lumbex::platform::detail
