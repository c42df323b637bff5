#pragma once
#include "printer/goruntu/goruntu.hpp"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace lumbex::testing {

using Bytes = std::vector<std::uint8_t>;

// Builds an expected ESC/POS byte stream step by step.
struct Expect {
  Bytes bytes;
  Expect& raw(std::initializer_list<int> values) {
    for (int v : values)
      bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  // A GS v 0 block header: mode, bytes per row and rows.
  Expect& block(int mode, int per_row, int rows) {
    return raw({0x1D, 0x76, 0x30, mode, per_row & 0xFF, per_row >> 8, rows & 0xFF, rows >> 8});
  }
  Expect& zeros(std::size_t count) {
    bytes.resize(bytes.size() + count, 0);
    return *this;
  }
  Expect& row(const Bytes& r) {
    bytes.insert(bytes.end(), r.begin(), r.end());
    return *this;
  }
};

inline GreyImage white(std::uint32_t width, std::uint32_t height) {
  return GreyImage{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 255)};
}

// Paints a rectangle of the image with the grey value.
inline void paint(GreyImage& g, std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h,
                  std::uint8_t value = 0) {
  for (std::uint32_t y = y0; y < y0 + h; ++y) {
    for (std::uint32_t x = x0; x < x0 + w; ++x)
      g.pixels[static_cast<std::size_t>(y) * g.width + x] = value;
  }
}

// Sets one pixel of the image to the grey value.
inline void set(GreyImage& g, std::uint32_t x, std::uint32_t y, std::uint8_t value) {
  paint(g, x, y, 1, 1, value);
}

} // namespace lumbex::testing
