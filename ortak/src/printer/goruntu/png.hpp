#pragma once
#include "printer/goruntu/goruntu.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace lumbex {

// Checks and decodes a PNG file of at most 2 MiB and 4000 × 4000 pixels into a grey image
// over white: luma (299 R + 587 G + 114 B) ÷ 1000 blended towards white by the alpha.
std::expected<GreyImage, std::string> decode_png_to_gray(std::span<const std::uint8_t> data);

} // namespace lumbex
