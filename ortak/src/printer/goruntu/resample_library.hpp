#pragma once
#include "printer/goruntu/goruntu.hpp"

#include <cstdint>
#include <vector>

namespace lumbex {

// Rows [first, first + rows) of the image resampled to width × height by stb_image_resize
// itself (triangle filter, clamped edges, linear 8-bit values), into `strip`. False when the
// library fails.
bool library_strip(const GreyImage& image, std::uint32_t width, std::uint32_t height, std::uint32_t first,
                   std::uint32_t rows, std::vector<std::uint8_t>& strip);

} // namespace lumbex
