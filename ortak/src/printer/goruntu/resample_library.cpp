// The resampling library on its own, compiled apart from our reduction (which runs fastest at
// -O3, the library at -O2).
#include "printer/goruntu/resample_library.hpp"

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace lumbex {

// Computes one strip straight from stb_image_resize. The whole source goes in, a width × rows
// output comes out, and the y offset `first` makes output row 0 the full image's row `first`.
bool library_strip(const GreyImage& image, std::uint32_t width, std::uint32_t height, std::uint32_t first,
                   std::uint32_t rows, std::vector<std::uint8_t>& strip) {
  const float x_scale = static_cast<float>(width) / static_cast<float>(image.width);
  // Both scales come from the full target size, not the strip's, so neighbouring strips line up.
  // The strip is resized before the call either way, and false means the library reported failure.
  const float y_scale = static_cast<float>(height) / static_cast<float>(image.height);
  strip.resize(static_cast<std::size_t>(width) * rows);
  return stbir_resize_subpixel(image.pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                               static_cast<int>(image.width), strip.data(), static_cast<int>(width),
                               static_cast<int>(rows), static_cast<int>(width), STBIR_TYPE_UINT8, 1,
                               STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE,
                               STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr, x_scale, y_scale, 0.0f,
                               static_cast<float>(first)) != 0;
}

} // namespace lumbex
