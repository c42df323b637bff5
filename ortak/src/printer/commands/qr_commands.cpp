/*
 * Builds ESC/POS byte sequences for QR symbols and single text lines: a full QR job with a
 * readable echo of its content, a bare QR block, and a line in Windows-1254 bytes. Both QR
 * builders end with the same store and print commands, so the stored content comes before the
 * print request.
 */
#include "printer/commands/qr_commands.hpp"

#include "printer/commands/raster_commands.hpp"
#include "text/utf.hpp"

#include <initializer_list>

namespace lumbex {
namespace {

void append(EscPosBytes& out, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t b : bytes)
    out.push_back(b);
}

// GS ( k: store the content (pL pH = length + 3).
void append_qr_store(EscPosBytes& out, std::span<const std::uint8_t> content) {
  // The length covers the content and the three bytes 31 50 30. For example, 100 bytes of content
  // give 103, written as low byte 67h, then high byte 00h.
  const std::size_t framed = content.size() + 3;
  append(out, {0x1D, 0x28, 0x6B, static_cast<std::uint8_t>(framed & 0xFF),
               static_cast<std::uint8_t>((framed >> 8) & 0xFF), 0x31, 0x50, 0x30});
  out.insert(out.end(), content.begin(), content.end());
}

void append_qr_print(EscPosBytes& out) {
  append(out, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});
}

// The Windows-1254 byte of a character, '?' when the code page has none.
std::uint8_t windows_1254_byte(char32_t c) {
  // ASCII goes through printable_text_byte, so control bytes other than the line feed print as
  // '?'.
  if (c < 0x80) return printable_text_byte(static_cast<std::uint8_t>(c));
  switch (c) {
  case U'Ç':
    return 0xC7;
  case U'Ö':
    return 0xD6;
  case U'Ü':
    return 0xDC;
  case U'ç':
    return 0xE7;
  case U'ö':
    return 0xF6;
  case U'ü':
    return 0xFC;
  case U'Ğ':
    return 0xD0;
  case U'ğ':
    return 0xF0;
  case U'İ':
    return 0xDD;
  case U'ı':
    return 0xFD;
  case U'Ş':
    return 0xDE;
  case U'ş':
    return 0xFE;
  default:
    return '?';
  }
}

} // namespace

EscPosBytes build_qr_print_job(std::span<const std::uint8_t> content, std::uint8_t size, std::uint8_t alignment) {
  // Clamps the module size to 3…8: 2 becomes 3, 10 becomes 8 and 5 stays 5.
  const std::uint8_t module = size < 4 ? 3 : size > 8 ? 8 : size;
  EscPosBytes out;
  out.reserve(content.size() * 2 + 64);
  append(out, {0x1B, 0x40, 0x0A});
  append(out, {0x1B, 0x61, alignment});
  append(out, {0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00});
  append(out, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, module});
  append(out, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x30});
  append_qr_store(out, content);
  append_qr_print(out);
  append(out, {0x0A, 0x0A, 0x0A});
  // The echo sends each content byte through printable_text_byte, so bytes of 80h and above, such
  // as UTF-8 letters, pass unchanged, while control bytes become '?'.
  for (char c : std::string_view("QR Data: "))
    out.push_back(static_cast<std::uint8_t>(c));
  for (std::uint8_t b : content)
    out.push_back(printable_text_byte(b));
  append(out, {0x0A, 0x0A, 0x0A});
  append_cut(out);
  return out;
}

EscPosBytes build_qr_block(std::span<const std::uint8_t> content, std::uint8_t model, std::uint8_t size,
                           char32_t error_correction, std::uint8_t alignment) {
  // Any other character, lower case letters included, gives 31h.
  const std::uint8_t level = error_correction == U'H'   ? 0x33
                             : error_correction == U'Q' ? 0x32
                             : error_correction == U'L' ? 0x30
                                                        : 0x31;
  EscPosBytes out;
  out.reserve(content.size() + 48);
  append(out, {0x1B, 0x61, alignment});
  // Model 1 gives 31h and model 2 gives 32h in the model byte.
  append(out, {0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, static_cast<std::uint8_t>(0x30 + model), 0x00});
  append(out, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, size});
  append(out, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, level});
  append_qr_store(out, content);
  append_qr_print(out);
  return out;
}

EscPosBytes build_text_line(std::string_view text, TextLineFlags flags) {
  EscPosBytes out;
  out.reserve(text.size() + 16);
  // Initialises the printer, then ESC t 5Bh selects table 91 for the Windows-1254 bytes written
  // below.
  append(out, {0x1B, 0x40, 0x1B, 0x74, 0x5B});
  if (flags.centred) append(out, {0x1B, 0x61, 0x01});
  if (flags.bold) append(out, {0x1B, 0x45, 0x01});
  append(out, {0x1D, 0x21, 0x00});
  for (char32_t c : utf8_to_utf32(text))
    out.push_back(windows_1254_byte(c));
  out.push_back(0x0A);
  return out;
}

} // namespace lumbex
