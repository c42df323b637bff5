#pragma once
#include <string>
#include <string_view>

namespace lumbex {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// UTF-8 to UTF-16. Ill-formed input sequences become U+FFFD. The result carries one
// terminating NUL after its last unit, so data() can be handed to a wide-string API.
std::u16string utf8_to_utf16z(std::string_view text);

// UTF-16 (without terminating NUL) to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16_to_utf8(std::u16string_view text);

// UTF-8 to Unicode scalar values; ill-formed input sequences become U+FFFD.
std::u32string utf8_to_utf32(std::string_view text);

// Appends the UTF-8 form of one Unicode scalar value.
void append_utf8(std::string& out, char32_t cp);

// Replaces every ill-formed UTF-8 sequence by U+FFFD.
std::string make_valid_utf8(std::string_view bytes);

} // namespace lumbex
