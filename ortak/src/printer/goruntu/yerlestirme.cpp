#include "printer/goruntu/yerlestirme.hpp"

#include "printer/goruntu/birimler.hpp"

#include <algorithm>
#include <new>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace lumbex {

namespace {

constexpr std::uint32_t BASKI_GENISLIGI = 384;
constexpr std::uint32_t EN_BUYUK_SOL_BOSLUK = 192;
// Rows resampled at a time; the scaled grey image never exists whole.
constexpr std::uint32_t SERIT_YUKSEKLIGI = 256;

// Sets the canvas bits of the dots darker than the threshold in one row of grey values.
void pack_row(const std::uint8_t* row, std::uint32_t width, std::uint32_t left, std::uint8_t esik,
              std::uint8_t* out) {
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint32_t dot = left + x;
    out[dot >> 3] |= static_cast<std::uint8_t>((row[x] < esik ? 1u : 0u) << (7 - (dot & 7)));
  }
}

std::expected<YerlesikGoruntu, std::string> place(const GriGoruntu& goruntu, const BaskiOlcusu& olcu,
                                                  std::uint8_t esik) {
  const auto boyut = check_placed_size(goruntu, olcu);
  if (!boyut) return std::unexpected(boyut.error());
  const std::uint32_t left = boyut->sol_bosluk;
  const std::uint32_t width = boyut->goruntu_genisligi;
  const std::uint32_t height = boyut->goruntu_yuksekligi;

  YerlesikGoruntu sonuc;
  sonuc.goruntu_genisligi = width;
  sonuc.sol_bosluk = left;
  Tuval& tuval = sonuc.tuval;
  tuval.genislik = left + width;
  tuval.yukseklik = height;
  const std::size_t stride = tuval.satir_baytlari();
  tuval.bitler.assign(stride * height, 0);

  if (width == goruntu.genislik && height == goruntu.yukseklik) {
    for (std::uint32_t y = 0; y < height; ++y) {
      pack_row(goruntu.pikseller.data() + static_cast<std::size_t>(y) * width, width, left, esik,
               tuval.bitler.data() + y * stride);
    }
    return sonuc;
  }

  // The same transform as one resize of the whole image, produced a strip of rows at a time.
  const float x_scale = static_cast<float>(width) / static_cast<float>(goruntu.genislik);
  const float y_scale = static_cast<float>(height) / static_cast<float>(goruntu.yukseklik);
  std::vector<std::uint8_t> strip(static_cast<std::size_t>(width) * std::min(height, SERIT_YUKSEKLIGI));
  for (std::uint32_t first = 0; first < height; first += SERIT_YUKSEKLIGI) {
    const std::uint32_t rows = std::min(SERIT_YUKSEKLIGI, height - first);
    const int ok = stbir_resize_subpixel(
        goruntu.pikseller.data(), static_cast<int>(goruntu.genislik), static_cast<int>(goruntu.yukseklik),
        static_cast<int>(goruntu.genislik), strip.data(), static_cast<int>(width), static_cast<int>(rows),
        static_cast<int>(width), STBIR_TYPE_UINT8, 1, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
        STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr, x_scale,
        y_scale, 0.0f, static_cast<float>(first));
    if (!ok) return std::unexpected(std::string(GORUNTU_BOYUTU_GECERSIZ));
    for (std::uint32_t y = 0; y < rows; ++y) {
      pack_row(strip.data() + static_cast<std::size_t>(y) * width, width, left, esik,
               tuval.bitler.data() + (first + y) * stride);
    }
  }
  return sonuc;
}

} // namespace

YerlesimOlculeri placement_size(std::uint32_t kaynak_genislik, std::uint32_t kaynak_yukseklik,
                                const BaskiOlcusu& olcu) {
  YerlesimOlculeri boyut;
  boyut.sol_bosluk = std::min(css_to_dots(olcu.sol_bosluk), EN_BUYUK_SOL_BOSLUK);
  const std::uint32_t target = saturating_u32(olcu.css_genislik * olcu.olcek / 100.0f * 203.0f / 96.0f);
  boyut.goruntu_genisligi = target == 0 ? 1 : std::min(target, BASKI_GENISLIGI - boyut.sol_bosluk);
  const float height = static_cast<float>(kaynak_yukseklik) * static_cast<float>(boyut.goruntu_genisligi) /
                       static_cast<float>(kaynak_genislik);
  boyut.goruntu_yuksekligi = std::max<std::uint32_t>(rounded_u32(height), 1);
  return boyut;
}

std::expected<YerlesimOlculeri, std::string> check_placed_size(const GriGoruntu& goruntu, const BaskiOlcusu& olcu) {
  if (goruntu.genislik == 0 || goruntu.yukseklik == 0) return std::unexpected(std::string(GORUNTU_BOYUTU_GECERSIZ));
  const auto boyut = placement_size(goruntu.genislik, goruntu.yukseklik, olcu);
  if (boyut.goruntu_yuksekligi > EN_BUYUK_TUVAL_YUKSEKLIGI) {
    return std::unexpected(std::string(GORUNTU_BOYUTU_GECERSIZ));
  }
  return boyut;
}

std::expected<YerlesikGoruntu, std::string> scale_and_place_image(const GriGoruntu& goruntu, const BaskiOlcusu& olcu,
                                                                   std::uint8_t esik) {
  try {
    return place(goruntu, olcu, esik);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(GORUNTU_BOYUTU_GECERSIZ));
  }
}

GriGoruntu threshold_gray_image(const GriGoruntu& goruntu, std::uint8_t esik) {
  GriGoruntu sonuc;
  sonuc.genislik = goruntu.genislik;
  sonuc.yukseklik = goruntu.yukseklik;
  sonuc.pikseller.resize(goruntu.pikseller.size());
  std::transform(goruntu.pikseller.begin(), goruntu.pikseller.end(), sonuc.pikseller.begin(),
                 [esik](std::uint8_t v) { return static_cast<std::uint8_t>(v >= esik ? 255 : 0); });
  return sonuc;
}

} // namespace lumbex
