#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace lumbex {

// What a PNG file's header (IHDR) says about its pixels.
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t depth = 0;       // bits per sample: 1, 2, 4, 8 or 16
  std::uint8_t colour_type = 0; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  bool interlaced = false;      // Adam7 interlacing

  std::uint32_t channels() const;
  std::uint32_t pixel_bits() const { return channels() * depth; }
};

// The chunks besides the pixels that decide a pixel's grey value: the palette (PLTE) and the
// transparency (tRNS): alpha per palette entry, or one colour that is fully transparent.
struct PngColours {
  std::array<std::uint8_t, 768> palette{};
  std::uint32_t palette_size = 0;
  std::array<std::uint8_t, 256> palette_alpha = filled_alpha();
  bool has_transparent_colour = false;
  std::array<std::uint16_t, 3> transparent_colour{};

  static std::array<std::uint8_t, 256> filled_alpha() {
    std::array<std::uint8_t, 256> alpha;
    alpha.fill(255);
    return alpha;
  }
};

// What a row converter reads besides the row: grey by sample value (one-sample pixels of at most
// 8 bits) and the transparent colour's samples.
struct RowTable {
  std::array<std::uint8_t, 256> grey{};
  std::array<std::uint16_t, 3> transparent{};
};

// A row converter's function: turns one unfiltered row of `count` pixels into grey values
// written `stride` bytes apart.
using RowConvertFunction = void (*)(const std::uint8_t* row, std::uint8_t* out, std::uint32_t count,
                                    std::uint32_t stride, const RowTable& table);

// The converter of one image, chosen once from its header and colour chunks.
struct RowConverter {
  RowConvertFunction convert = nullptr;
  RowTable table;
};

// Picks the row converter of a valid header's pixel format and fills its table.
RowConverter make_row_converter(const PngHeader& header, const PngColours& colours);

// Undoes a row's filter: writes the row's bytes to `out` from the filtered bytes `raw` and the
// previous unfiltered row (all zero for the first row of a pass). `stride` is the byte distance
// to the corresponding byte of the previous pixel. False for an unknown filter type.
bool unfilter_row(std::uint8_t filter, const std::uint8_t* raw, std::uint8_t* out, const std::uint8_t* previous,
                  std::size_t length, std::size_t stride);

} // namespace lumbex
