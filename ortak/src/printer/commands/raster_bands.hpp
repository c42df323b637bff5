#pragma once
#include "printer/commands/print_data.hpp"

#include <cstdint>

namespace lumbex {

// Encodes an image as raster bytes in N horizontal bands (rows H·b/N up to H·(b+1)/N): runs of
// rows without a pixel darker than 200 become ESC J feeds, the other runs GS v 0 blocks of at
// most 65,535 rows with a black dot for every pixel darker than 128. No initialisation, feed or
// cut; N = 0 gives nothing.
EscPosBytes encode_raster_bands(const GreyImage& image, std::uint32_t band_count);
// The same for a colour image, made grey with the Rec. 709 luma weights.
EscPosBytes encode_raster_bands(const RgbImage& image, std::uint32_t band_count);
// The same for a black-and-white canvas.
EscPosBytes encode_raster_bands(const Canvas& canvas, std::uint32_t band_count);

} // namespace lumbex
