#pragma once
#include "printer/goruntu/goruntu.hpp"

#include <cstdint>
#include <expected>
#include <string>

namespace lumbex {

// Where a label image lands in printer dots: the left margin, the image width and height.
struct Placement {
  std::uint32_t left_margin = 0;
  std::uint32_t image_width = 0;
  std::uint32_t image_height = 0;
};

// The placement of a source image of the given size under the layout: left margin at most
// 192 dots, image at most 384 dots minus the margin, height in proportion (at least 1).
Placement placement_size(std::uint32_t source_width, std::uint32_t source_height, const BaskiOlcusu& measures);

// Refuses with "Görüntü boyutu geçersiz." a placement taller than the canvas bound.
std::expected<Placement, std::string> check_placed_size(const GreyImage& image, const BaskiOlcusu& measures);

// Scales the grey image to printer dots with a triangle filter (unless its size is already
// right), thresholds it (a value at or above the threshold is white) and places it at the left
// margin of a packed black-and-white canvas. Fails only for a placement beyond the canvas bound
// or when memory runs out.
std::expected<PlacedImage, std::string> scale_and_place_image(const GreyImage& image, const BaskiOlcusu& measures,
                                                              std::uint8_t threshold);

// A new image of the same size: 255 where the source is at or above the threshold, else 0.
GreyImage threshold_gray_image(const GreyImage& image, std::uint8_t threshold);

} // namespace lumbex
