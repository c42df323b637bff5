#pragma once
#include "printer/goruntu/goruntu.hpp"

#include <cstdint>
#include <functional>

namespace lumbex {

// Rows resampled at a time; the scaled grey image never exists whole.
inline constexpr std::uint32_t strip_height = 256;

// Resamples the grey image to width × height with the triangle filter of stb_image_resize 0.97
// (clamped edges, linear 8-bit values), a strip of strip_height rows at a time, and hands
// each strip to `take` (its first row, its row count, width bytes per row). Every value is the
// one that library gives for the same strip: the same float products summed in the same order.
// Large images share the strips among a few threads, so `take` may run on several threads at
// once (for different strips). False when memory runs out.
bool resample_strips(
    const GreyImage& image, std::uint32_t width, std::uint32_t height,
    const std::function<void(std::uint32_t first, std::uint32_t rows, const std::uint8_t* pixels)>& take);

} // namespace lumbex
