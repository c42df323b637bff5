#include "platform/env_display.hpp"

#include "platform/env_display_detail.hpp"

#include <array>

namespace lumbex::platform {
namespace {

// Length of the well-formed UTF-8 sequence at i and its character, or 0.
std::size_t decode(const std::string& s, std::size_t i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  std::size_t n = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) n = 2, c = b0 & 0x1F, min = 0x80;
  else if (b0 >= 0xE0 && b0 <= 0xEF) n = 3, c = b0 & 0x0F, min = 0x800;
  else if (b0 >= 0xF0 && b0 <= 0xF4) n = 4, c = b0 & 0x07, min = 0x10000;
  else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

} // namespace

std::string env_value_display(const EnvValue& value) {
  const std::string& raw = value.path.native();
  std::string out = "\"";
  for (std::size_t i = 0; i < raw.size();) {
    char32_t c = 0;
    const std::size_t n = decode(raw, i, c);
    if (n == 0) {
      static constexpr char hex[] = "0123456789ABCDEF";
      const auto b = static_cast<unsigned char>(raw[i]);
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 0xF];
      ++i;
      continue;
    }
    detail::append_escaped_char(out, c);
    i += n;
  }
  out += "\"";
  return out;
}

} // namespace lumbex::platform
