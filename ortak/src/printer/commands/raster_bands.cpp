/*
 * Turns grey, colour and packed black-and-white images into ESC/POS raster bands through one
 * template that takes a blank-row test and a row packer. Colour images are first reduced to grey,
 * and canvases copy their already packed rows. Each band is walked as alternating runs: blank rows
 * are sent as paper feeds and dark rows as raster blocks.
 */
#include "printer/commands/raster_bands.hpp"

#include "printer/commands/raster_commands.hpp"

#include <algorithm>
#include <cstring>

namespace lumbex {

namespace {

constexpr std::uint32_t max_block_rows = 65535;

// Writes the bands of an image reached through two row functions: whether row y is blank
// (no pixel below 200), and its packed raster row (a bit for each pixel below 128).
template <typename IsBlank, typename PackRow>
EscPosBytes encode_bands(std::uint32_t width, std::uint32_t height, std::uint32_t bands, IsBlank is_blank,
                         PackRow pack_row) {
  EscPosBytes out;
  const std::uint32_t stride = (width + 7) / 8;
  for (std::uint32_t b = 0; b < bands; ++b) {
    // 64-bit products keep height·b from overflowing. For example, height 10 in 3 bands gives rows
    // 0–3, 3–6 and 6–10, so the last band takes the remainder.
    const auto start = static_cast<std::uint32_t>(static_cast<std::uint64_t>(height) * b / bands);
    const auto end = static_cast<std::uint32_t>(static_cast<std::uint64_t>(height) * (b + 1) / bands);
    std::uint32_t y = start;
    while (y < end) {
      std::uint32_t blank_end = y;
      while (blank_end < end && is_blank(blank_end))
        ++blank_end;
      // A zero-length run emits nothing, so a band that starts with a dark row writes no feed.
      append_esc_j_feed(out, blank_end - y);
      y = blank_end;
      if (y >= end) break;
      std::uint32_t dark_end = y;
      while (dark_end < end && !is_blank(dark_end))
        ++dark_end;
      while (y < dark_end) {
        // Long dark runs are split into blocks whose 16-bit row count fits the header: 70,000 rows
        // become 65,535 and 4,465.
        const std::uint32_t rows = std::min(dark_end - y, max_block_rows);
        append_raster_header(out, 0, static_cast<std::uint16_t>(stride), static_cast<std::uint16_t>(rows));
        const std::size_t at = out.size();
        // The block is zero-filled first because pack_grey_row only sets bits with OR.
        out.resize(at + static_cast<std::size_t>(stride) * rows, 0);
        for (std::uint32_t r = 0; r < rows; ++r)
          pack_row(y + r, out.data() + at + static_cast<std::size_t>(r) * stride);
        y += rows;
      }
    }
  }
  return out;
}

// Packs one row of grey values: a 1 bit for each value below 128.
void pack_grey_row(const std::uint8_t* row, std::uint32_t width, std::uint8_t* out) {
  for (std::uint32_t x = 0; x < width; ++x) {
    out[x >> 3] |= static_cast<std::uint8_t>((row[x] < 128 ? 1u : 0u) << (7 - (x & 7)));
  }
}

bool grey_row_blank(const std::uint8_t* row, std::uint32_t width) {
  // A row is blank only when every value is at least 200, but a dot needs a value below 128. So a
  // row of greys between 128 and 199 counts as dark yet packs to all-zero bytes.
  return std::all_of(row, row + width, [](std::uint8_t v) { return v >= 200; });
}

} // namespace

EscPosBytes encode_raster_bands(const GreyImage& image, std::uint32_t band_count) {
  const auto row = [&](std::uint32_t y) { return image.pixels.data() + static_cast<std::size_t>(y) * image.width; };
  return encode_bands(
      image.width, image.height, band_count, [&](std::uint32_t y) { return grey_row_blank(row(y), image.width); },
      [&](std::uint32_t y, std::uint8_t* out) { pack_grey_row(row(y), image.width, out); });
}

EscPosBytes encode_raster_bands(const RgbImage& image, std::uint32_t band_count) {
  GreyImage grey;
  grey.width = image.width;
  grey.height = image.height;
  grey.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  const std::uint8_t* p = image.pixels.data();
  for (auto& v : grey.pixels) {
    // The weights sum to 10,000, so white (255, 255, 255) stays 255. The largest sum, 2,550,000,
    // fits in 32 bits.
    v = static_cast<std::uint8_t>((2126u * p[0] + 7152u * p[1] + 722u * p[2]) / 10000u);
    p += 3;
  }
  return encode_raster_bands(grey, band_count);
}

EscPosBytes encode_raster_bands(const Canvas& canvas, std::uint32_t band_count) {
  const std::uint32_t stride = canvas.row_bytes();
  return encode_bands(
      canvas.width, canvas.height, band_count,
      [&](std::uint32_t y) {
        const std::uint8_t* row = canvas.row(y);
        return std::all_of(row, row + stride, [](std::uint8_t v) { return v == 0; });
      },
      [&](std::uint32_t y, std::uint8_t* out) { std::memcpy(out, canvas.row(y), stride); });
}

} // namespace lumbex
