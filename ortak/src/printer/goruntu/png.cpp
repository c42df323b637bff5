#include "printer/goruntu/png.hpp"

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace lumbex {

namespace {

constexpr std::size_t EN_BUYUK_PNG = 2 * 1024 * 1024;
constexpr std::uint32_t EN_BUYUK_KENAR = 4000;
constexpr std::uint8_t PNG_IMZASI[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Frees a pixel buffer of the decoder.
struct StbSilici {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Whether the file's colour type is grey or grey with alpha (read from its first chunk, IHDR),
// so two channels carry everything.
bool is_grey_png(std::span<const std::uint8_t> data) {
  return data.size() > 25 && std::memcmp(data.data() + 12, "IHDR", 4) == 0 && (data[25] == 0 || data[25] == 4);
}

// The width and height that the file's first chunk (IHDR) declares, when it has one.
std::optional<std::pair<std::uint32_t, std::uint32_t>> declared_size(std::span<const std::uint8_t> data) {
  if (data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  const auto be32 = [&](std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) | (std::uint32_t{data[at + 2]} << 8) |
           std::uint32_t{data[at + 3]};
  };
  return std::pair{be32(16), be32(20)};
}

// White blended under a grey value with the given opacity.
inline std::uint8_t over_white(std::uint32_t luma, std::uint32_t alpha) {
  if (alpha == 255) return static_cast<std::uint8_t>(luma);
  return static_cast<std::uint8_t>((luma * alpha + (255 - alpha) * 255) / 255);
}

std::expected<GriGoruntu, std::string> decode(std::span<const std::uint8_t> data) {
  if (data.size() < 8 || data.size() > EN_BUYUK_PNG || std::memcmp(data.data(), PNG_IMZASI, 8) != 0) {
    return std::unexpected(std::string("Görüntü PNG değil veya çok büyük."));
  }
  const int length = static_cast<int>(data.size());

  // The size comes from the header first, so a small file that declares a huge image is
  // refused before any pixel is decoded.
  if (const auto declared = declared_size(data);
      declared && (declared->first > EN_BUYUK_KENAR || declared->second > EN_BUYUK_KENAR)) {
    return std::unexpected(std::string(GORUNTU_BOYUTU_GECERSIZ));
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  if (!stbi_info_from_memory(data.data(), length, &width, &height, &channels)) {
    return std::unexpected(std::string("PNG çözülemedi."));
  }
  if (width < 1 || height < 1 || width > static_cast<int>(EN_BUYUK_KENAR) ||
      height > static_cast<int>(EN_BUYUK_KENAR)) {
    return std::unexpected(std::string(GORUNTU_BOYUTU_GECERSIZ));
  }

  const bool grey = is_grey_png(data);
  const int wanted = grey ? 2 : 4;
  std::unique_ptr<stbi_uc, StbSilici> pixels(stbi_load_from_memory(data.data(), length, &width, &height,
                                                                   &channels, wanted));
  if (!pixels) return std::unexpected(std::string("PNG çözülemedi."));
  if (width < 1 || height < 1 || width > static_cast<int>(EN_BUYUK_KENAR) ||
      height > static_cast<int>(EN_BUYUK_KENAR)) {
    return std::unexpected(std::string(GORUNTU_BOYUTU_GECERSIZ));
  }

  GriGoruntu image;
  image.genislik = static_cast<std::uint32_t>(width);
  image.yukseklik = static_cast<std::uint32_t>(height);
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  image.pikseller.resize(count);
  const stbi_uc* source = pixels.get();
  std::uint8_t* target = image.pikseller.data();
  if (grey) {
    // Grey samples fill R, G and B alike, and their luma is the sample itself.
    for (std::size_t i = 0; i < count; ++i, source += 2) target[i] = over_white(source[0], source[1]);
  } else {
    for (std::size_t i = 0; i < count; ++i, source += 4) {
      const std::uint32_t luma = (299u * source[0] + 587u * source[1] + 114u * source[2]) / 1000u;
      target[i] = over_white(luma, source[3]);
    }
  }
  return image;
}

} // namespace

std::expected<GriGoruntu, std::string> decode_png_to_gray(std::span<const std::uint8_t> data) {
  try {
    return decode(data);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(GORUNTU_BOYUTU_GECERSIZ));
  }
}

} // namespace lumbex
