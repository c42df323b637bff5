#pragma once
#include "printer/commands/print_data.hpp"

#include <optional>
#include <string_view>

namespace lumbex {

// A UTF-8 text as the bytes a printer's single-byte character table shows as the same letters:
// "pc857" (code page 857) or "windows1254" (Windows-1254), names compared exactly; no name or any
// other name folds the Turkish letters to plain ASCII. Printable ASCII stays as it is; the
// seventeen letters of the lookup get their byte in the chosen table; every
// other character (controls included) becomes '?'. One byte per code point, never fails. The
// program appends the encoded text with append_printer_text; tests use this form to pin the
// encoding.
EscPosBytes encode_printer_text(std::string_view text, std::optional<std::string_view> encoding);

// Appends the encoded text to `out`.
void append_printer_text(EscPosBytes& out, std::string_view text, std::optional<std::string_view> encoding);

} // namespace lumbex
