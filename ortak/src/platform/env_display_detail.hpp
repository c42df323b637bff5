#pragma once
#include <string>

namespace lumbex::platform::detail {

// Appends one character to a display text, escaped where it cannot be shown as it is.
void append_escaped_char(std::string& out, char32_t c);

} // namespace lumbex::platform::detail
