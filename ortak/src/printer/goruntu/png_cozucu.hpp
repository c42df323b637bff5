#pragma once
#include "printer/goruntu/goruntu.hpp"

#include <cstdint>
#include <expected>
#include <span>

namespace lumbex {

// Why a PNG file could not be decoded: it is damaged or unsupported, or its size is out of bounds.
enum class PngHatasi { bozuk, boyut };

// Decodes a whole PNG file (signature included) row by row into a grey image over white, for
// images of at most `en_buyuk_kenar` pixels each way.
std::expected<GriGoruntu, PngHatasi> decode_png_rows(std::span<const std::uint8_t> data,
                                                     std::uint32_t en_buyuk_kenar);

} // namespace lumbex
