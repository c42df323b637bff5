#pragma once
#include "printer/commands/print_data.hpp"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace lumbex {

// The paper cuts (GS V), each written here once; every cut the host sends is one of these. A cut
// "at the cutter" first feeds the paper to the cutting position, so that what was printed last
// has passed the cutter.
// GS V 1 (1D 56 01): a partial cut where the paper stands.
inline constexpr std::array<std::uint8_t, 3> partial_cut{0x1D, 0x56, 0x01};
// GS V 65 0 (1D 56 41 00): a full cut at the cutter.
inline constexpr std::array<std::uint8_t, 4> full_cut_at_cutter{0x1D, 0x56, 0x41, 0x00};
// GS V 66 0 (1D 56 42 00): a partial cut at the cutter.
inline constexpr std::array<std::uint8_t, 4> partial_cut_at_cutter{0x1D, 0x56, 0x42, 0x00};

// Appends the bytes one by one.
void append_bytes(EscPosBytes& out, std::initializer_list<std::uint8_t> bytes);

// Appends a fixed command, such as one of the cuts above.
void append_bytes(EscPosBytes& out, std::span<const std::uint8_t> bytes);

// Appends partial_cut: a partial cut where the paper stands.
void append_cut(EscPosBytes& out);

// Appends ESC d 3 and GS V 1 (1B 64 03 1D 56 01): three line feeds, then a partial cut
// (append_cut).
void append_feed_and_cut(EscPosBytes& out);

// Appends the header of a GS v 0 raster block: 1D 76 30 m, bytes per row and rows as 16-bit
// little-endian values.
void append_raster_header(EscPosBytes& out, std::uint8_t mode, std::uint16_t bytes_per_row, std::uint16_t rows);

// Appends print-and-feed commands (ESC J) for the dots, in steps of at most 255; nothing for 0.
void append_esc_j_feed(EscPosBytes& out, std::uint32_t dots);

// Appends a line-spacing feed of the dots: steps of ESC 3 k, LF with k at most 255, then ESC 2
// once; nothing for 0.
void append_line_spacing_feed(EscPosBytes& out, std::uint32_t dots);

} // namespace lumbex
