#pragma once
#include <cstdint>
#include <string>

namespace lumbex::platform::detail {

// Appends an ASCII character to a display text: quote, reverse solidus and control
// characters escaped, the others as they are.
void append_ascii_shown(std::string& out, char c);

// Appends \u{hex} for a character that cannot be shown.
void append_unicode_escape(std::string& out, std::uint32_t code);

} // namespace lumbex::platform::detail
