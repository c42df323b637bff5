#pragma once
#include "printer/goruntu/goruntu.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>

namespace lumbex {

// Why a PNG file could not be decoded: it is damaged or unsupported, or its size is out of bounds.
enum class PngError { damaged, size };

// The largest amount of memory the whole-buffer inflate may hold at once: the inflated data, the
// grey image and a copy of the compressed data together. It is the grey image of the largest
// image (4000 × 4000) plus the streaming inflate's window, so no image needs more memory at its
// peak than the largest one needs on the streaming path.
inline constexpr std::size_t whole_inflate_limit = std::size_t{4000} * 4000 + 256 * 1024;

// Decodes a whole PNG file (signature included) row by row into a grey image over white, for
// images of at most `max_side` pixels each way. The image data is inflated in one piece
// (libdeflate) when that needs at most `inflate_limit` bytes as above, else streamed through
// zlib; both give the same image and the same refusals.
std::expected<GreyImage, PngError> decode_png_rows(std::span<const std::uint8_t> data, std::uint32_t max_side,
                                                   std::size_t inflate_limit = whole_inflate_limit);

} // namespace lumbex
