#include "printer/goruntu/placement.hpp"

#include "printer/goruntu/units.hpp"

#include "printer/goruntu/resample.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace lumbex {

namespace {

constexpr std::uint32_t print_width = 384;
constexpr std::uint32_t max_left_margin = 192;

// The dots of eight grey values (the first in the most significant bit) that are below the
// threshold. On a little-endian machine the eight bytes are compared at once: adding 256 − threshold
// to a byte carries out of it exactly when the byte is at least threshold.
std::uint32_t dots_below(const std::uint8_t* grey, std::uint8_t threshold) {
  if constexpr (std::endian::native == std::endian::little) {
    if (threshold == 0) return 0;
    constexpr std::uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t HIGH = 0x8080808080808080ULL;
    std::uint64_t v;
    std::memcpy(&v, grey, 8);
    const std::uint64_t add = 0x0101010101010101ULL * static_cast<std::uint8_t>(256 - threshold);
    const std::uint64_t low = (v & LOW7) + (add & LOW7); // the carries into each byte's top bit
    const std::uint64_t carry = (v & add) | ((v | add) & low);
    const std::uint64_t below = ~carry & HIGH;
    // Gathers the eight top bits into one byte, the first value's bit highest.
    return static_cast<std::uint32_t>(((below >> 7) * 0x8040201008040201ULL) >> 56);
  } else {
    std::uint32_t bits = 0;
    for (std::uint32_t i = 0; i < 8; ++i)
      bits = (bits << 1) | (grey[i] < threshold ? 1u : 0u);
    return bits;
  }
}

// Sets the canvas bits of the dots darker than the threshold in one row of grey values, eight
// dots at a time.
void pack_row(const std::uint8_t* row, std::uint32_t width, std::uint32_t left, std::uint8_t threshold,
              std::uint8_t* out) {
  const std::uint32_t shift = left & 7;
  std::uint8_t* target = out + (left >> 3);
  std::uint32_t x = 0;
  for (; x + 8 <= width; x += 8, ++target) {
    const std::uint32_t bits = dots_below(row + x, threshold);
    target[0] |= static_cast<std::uint8_t>(bits >> shift);
    if (shift != 0) target[1] |= static_cast<std::uint8_t>(bits << (8 - shift));
  }
  for (; x < width; ++x) {
    const std::uint32_t dot = left + x;
    out[dot >> 3] |= static_cast<std::uint8_t>((row[x] < threshold ? 1u : 0u) << (7 - (dot & 7)));
  }
}

// Resamples the image to width × height with the triangle filter and packs it into the canvas at
// the left margin, a strip of rows at a time (so the scaled grey image never exists whole). False
// when memory runs out.
bool resample_into(const GreyImage& image, std::uint32_t width, std::uint32_t height, std::uint32_t left,
                   std::uint8_t threshold, Canvas& canvas) {
  const std::size_t stride = canvas.row_bytes();
  return resample_strips(image, width, height,
                         [&](std::uint32_t first, std::uint32_t rows, const std::uint8_t* pixels) {
                           for (std::uint32_t y = 0; y < rows; ++y) {
                             pack_row(pixels + static_cast<std::size_t>(y) * width, width, left, threshold,
                                      canvas.bits.data() + (first + y) * stride);
                           }
                         });
}

std::expected<PlacedImage, std::string> place(const GreyImage& image, const BaskiOlcusu& measures,
                                              std::uint8_t threshold) {
  const auto size = check_placed_size(image, measures);
  if (!size) return std::unexpected(size.error());
  const std::uint32_t left = size->left_margin;
  const std::uint32_t width = size->image_width;
  const std::uint32_t height = size->image_height;

  PlacedImage placed;
  placed.image_width = width;
  placed.left_margin = left;
  Canvas& canvas = placed.canvas;
  canvas.width = left + width;
  canvas.height = height;
  const std::size_t stride = canvas.row_bytes();
  canvas.bits.assign(stride * height, 0);

  if (width == image.width && height == image.height) {
    for (std::uint32_t y = 0; y < height; ++y) {
      pack_row(image.pixels.data() + static_cast<std::size_t>(y) * width, width, left, threshold,
               canvas.bits.data() + y * stride);
    }
    return placed;
  }

  if (!resample_into(image, width, height, left, threshold, canvas)) {
    return std::unexpected(std::string(invalid_image_size_text));
  }
  return placed;
}

} // namespace

Placement placement_size(std::uint32_t source_width, std::uint32_t source_height, const BaskiOlcusu& measures) {
  Placement size;
  size.left_margin = std::min(css_to_dots(measures.sol_bosluk), max_left_margin);
  const std::uint32_t target = saturating_u32(measures.css_genislik * measures.olcek / 100.0f * 203.0f / 96.0f);
  size.image_width = target == 0 ? 1 : std::min(target, print_width - size.left_margin);
  const float height =
      static_cast<float>(source_height) * static_cast<float>(size.image_width) / static_cast<float>(source_width);
  size.image_height = std::max<std::uint32_t>(rounded_u32(height), 1);
  return size;
}

std::expected<Placement, std::string> check_placed_size(const GreyImage& image, const BaskiOlcusu& measures) {
  if (image.width == 0 || image.height == 0) return std::unexpected(std::string(invalid_image_size_text));
  const auto size = placement_size(image.width, image.height, measures);
  if (size.image_height > max_canvas_height) {
    return std::unexpected(std::string(invalid_image_size_text));
  }
  return size;
}

std::expected<PlacedImage, std::string> scale_and_place_image(const GreyImage& image, const BaskiOlcusu& measures,
                                                              std::uint8_t threshold) {
  try {
    return place(image, measures, threshold);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(invalid_image_size_text));
  }
}

GreyImage threshold_gray_image(const GreyImage& image, std::uint8_t threshold) {
  GreyImage thresholded;
  thresholded.width = image.width;
  thresholded.height = image.height;
  thresholded.pixels.resize(image.pixels.size());
  std::transform(image.pixels.begin(), image.pixels.end(), thresholded.pixels.begin(),
                 [threshold](std::uint8_t v) { return static_cast<std::uint8_t>(v >= threshold ? 255 : 0); });
  return thresholded;
}

} // namespace lumbex
