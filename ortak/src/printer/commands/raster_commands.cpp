/*
 * Appends fixed ESC/POS commands to a job: the cuts, a raster block header, and paper feeds split
 * into steps that fit a one-byte parameter.
 */
#include "printer/commands/raster_commands.hpp"

#include <algorithm>

namespace lumbex {

void append_bytes(EscPosBytes& out, std::initializer_list<std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes)
    out.push_back(b);
}

void append_bytes(EscPosBytes& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void append_cut(EscPosBytes& out) {
  append_bytes(out, partial_cut);
}

void append_feed_and_cut(EscPosBytes& out) {
  append_bytes(out, {0x1B, 0x64, 0x03});
  append_cut(out);
}

void append_raster_header(EscPosBytes& out, std::uint8_t mode, std::uint16_t bytes_per_row, std::uint16_t rows) {
  // For example, 48 bytes per row is written as 30h 00h.
  append_bytes(out, {0x1D, 0x76, 0x30, mode, static_cast<std::uint8_t>(bytes_per_row & 0xFF),
                     static_cast<std::uint8_t>(bytes_per_row >> 8), static_cast<std::uint8_t>(rows & 0xFF),
                     static_cast<std::uint8_t>(rows >> 8)});
}

void append_esc_j_feed(EscPosBytes& out, std::uint32_t dots) {
  while (dots > 0) {
    // A feed of 600 dots becomes three commands of 255, 255 and 90.
    const std::uint32_t step = std::min<std::uint32_t>(dots, 255);
    append_bytes(out, {0x1B, 0x4A, static_cast<std::uint8_t>(step)});
    dots -= step;
  }
}

void append_line_spacing_feed(EscPosBytes& out, std::uint32_t dots) {
  // Returning early keeps a zero feed from emitting the ESC 2 reset.
  if (dots == 0) return;
  while (dots > 0) {
    const std::uint32_t step = std::min<std::uint32_t>(dots, 255);
    append_bytes(out, {0x1B, 0x33, static_cast<std::uint8_t>(step), 0x0A});
    dots -= step;
  }
  // ESC 2 restores the default line spacing that the ESC 3 steps changed.
  append_bytes(out, {0x1B, 0x32});
}

} // namespace lumbex
