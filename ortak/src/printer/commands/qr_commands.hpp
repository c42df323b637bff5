#pragma once
#include "printer/commands/print_data.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lumbex {

// The longest QR content the printer's store command can frame: its 16-bit length counts the
// content plus three bytes. Longer content must be refused before anything is built.
inline constexpr std::size_t max_qr_store_content = 65532;

// The reply text of QR content that does not fit the store command.
inline constexpr std::string_view qr_data_too_long_text = "QR verisi çok uzun.";

// The complete QR job for Windows printers and the virtual printer: initialise, alignment,
// model 2, module size clamped to 3…8, level L, the stored content, print, three feeds,
// "QR Data: " with the content as a readable line, two feeds and a partial cut. The content
// must be at most max_qr_store_content bytes.
EscPosBytes build_qr_print_job(std::span<const std::uint8_t> content, std::uint8_t size, std::uint8_t alignment);

// The QR symbol alone, as sent over Bluetooth: alignment, model (30h + model), module size
// unchanged, level ('H' 33, 'Q' 32, 'L' 30, anything else 31), the stored content and print.
EscPosBytes build_qr_block(std::span<const std::uint8_t> content, std::uint8_t model, std::uint8_t size,
                           char32_t error_correction, std::uint8_t alignment);

// How build_text_line sets a line.
struct TextLineFlags {
  bool bold = false;
  bool centred = false;
};

// One line of printer text: initialise, code page 91, centring and bold when asked, normal
// size, the text in Windows-1254 single bytes ('?' for what has none) and a line feed.
EscPosBytes build_text_line(std::string_view text, TextLineFlags flags);

// A byte of readable text as it may reach the printer: a control byte (00…1F but the line
// feed 0A, and 7F) would be taken as a command, so it becomes '?'.
constexpr std::uint8_t printable_text_byte(std::uint8_t b) {
  return (b < 0x20 && b != 0x0A) || b == 0x7F ? std::uint8_t{'?'} : b;
}

} // namespace lumbex
