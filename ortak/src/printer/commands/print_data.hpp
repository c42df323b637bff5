#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The data the ESC/POS commands are made from and made into: images, the packed canvas and the
// finished bytes. Label imaging (printer/goruntu) builds on these too.

namespace lumbex {

// The finished print data of one job, sent to the printer unchanged.
using EscPosBytes = std::vector<std::uint8_t>;

// An 8-bit grey image, one byte per pixel in row-major order, 0 black and 255 white.
struct GreyImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  bool operator==(const GreyImage&) const = default;
};

// An 8-bit RGB image, three bytes per pixel (R, G, B) in row-major order.
struct RgbImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// A black-and-white canvas in printer dots, kept packed as raster rows: (width + 7) / 8
// bytes per row, the leftmost dot in the most significant bit, 1 for black, spare bits 0.
struct Canvas {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bits;

  std::uint32_t row_bytes() const { return (width + 7) / 8; }
  const std::uint8_t* row(std::uint32_t y) const { return bits.data() + static_cast<std::size_t>(y) * row_bytes(); }
  bool black(std::uint32_t x, std::uint32_t y) const { return (row(y)[x / 8] >> (7 - x % 8)) & 1u; }
};

} // namespace lumbex
