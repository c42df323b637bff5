#include "platform/env_display.hpp"

#include "platform/env_display_detail.hpp"
#include "text/utf.hpp"

namespace lumbex::platform {
namespace {

// Length of the UTF-8 sequence that a lead byte announces (1 for anything else).
std::size_t announced_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

} // namespace

std::string env_value_display(const EnvValue& value) {
  const std::string& raw = value.path.native();
  std::string out = "\"";
  for (std::size_t i = 0; i < raw.size();) {
    const auto lead = static_cast<unsigned char>(raw[i]);
    if (lead < 0x80) {
      detail::append_ascii_shown(out, raw[i++]);
      continue;
    }
    const std::string_view sequence = std::string_view(raw).substr(i, announced_length(lead));
    if (sequence.size() > 1 && is_valid_utf8(sequence)) {
      // C1 control characters (U+0080 to U+009F) are escaped; every other character is shown.
      if (lead == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0) {
        detail::append_unicode_escape(out, static_cast<unsigned char>(sequence[1]));
      } else {
        out += sequence;
      }
      i += sequence.size();
      continue;
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    out += "\\x";
    out += hex[lead >> 4];
    out += hex[lead & 0xF];
    ++i;
  }
  out += "\"";
  return out;
}

} // namespace lumbex::platform
