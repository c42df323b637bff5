#include "printer/goruntu/png.hpp"

#include "printer/goruntu/png_decoder.hpp"

#include <cstring>
#include <new>
#include <optional>
#include <utility>

namespace lumbex {

namespace {

constexpr std::size_t max_png_bytes = 2 * 1024 * 1024;
constexpr std::uint32_t max_image_side = 4000;
constexpr std::uint8_t png_signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// The width and height that the file's first chunk (IHDR) declares, when it has one.
std::optional<std::pair<std::uint32_t, std::uint32_t>> declared_size(std::span<const std::uint8_t> data) {
  if (data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  const auto be32 = [&](std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) | (std::uint32_t{data[at + 2]} << 8) |
           std::uint32_t{data[at + 3]};
  };
  return std::pair{be32(16), be32(20)};
}

std::expected<GreyImage, std::string> decode(std::span<const std::uint8_t> data) {
  if (data.size() < 8 || data.size() > max_png_bytes || std::memcmp(data.data(), png_signature, 8) != 0) {
    return std::unexpected(std::string("Görüntü PNG değil veya çok büyük."));
  }
  // The size comes from the header first, so a small file that declares a huge image is
  // refused before any pixel is decoded.
  if (const auto declared = declared_size(data);
      declared && (declared->first > max_image_side || declared->second > max_image_side)) {
    return std::unexpected(std::string(invalid_image_size_text));
  }
  auto image = decode_png_rows(data, max_image_side);
  if (!image) {
    return std::unexpected(std::string(image.error() == PngError::size ? invalid_image_size_text : "PNG çözülemedi."));
  }
  return std::move(*image);
}

} // namespace

std::expected<GreyImage, std::string> decode_png_to_gray(std::span<const std::uint8_t> data) {
  try {
    return decode(data);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(invalid_image_size_text));
  }
}

} // namespace lumbex
