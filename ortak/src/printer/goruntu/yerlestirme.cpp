#include "printer/goruntu/yerlestirme.hpp"

#include "printer/goruntu/birimler.hpp"

#include "printer/goruntu/resample.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace lumbex {

namespace {

constexpr std::uint32_t BASKI_GENISLIGI = 384;
constexpr std::uint32_t EN_BUYUK_SOL_BOSLUK = 192;

// The dots of eight grey values (the first in the most significant bit) that are below the
// threshold. On a little-endian machine the eight bytes are compared at once: adding 256 − esik
// to a byte carries out of it exactly when the byte is at least esik.
std::uint32_t dots_below(const std::uint8_t* grey, std::uint8_t esik) {
  if constexpr (std::endian::native == std::endian::little) {
    if (esik == 0) return 0;
    constexpr std::uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t HIGH = 0x8080808080808080ULL;
    std::uint64_t v;
    std::memcpy(&v, grey, 8);
    const std::uint64_t add = 0x0101010101010101ULL * static_cast<std::uint8_t>(256 - esik);
    const std::uint64_t low = (v & LOW7) + (add & LOW7); // the carries into each byte's top bit
    const std::uint64_t carry = (v & add) | ((v | add) & low);
    const std::uint64_t below = ~carry & HIGH;
    // Gathers the eight top bits into one byte, the first value's bit highest.
    return static_cast<std::uint32_t>(((below >> 7) * 0x8040201008040201ULL) >> 56);
  } else {
    std::uint32_t bits = 0;
    for (std::uint32_t i = 0; i < 8; ++i)
      bits = (bits << 1) | (grey[i] < esik ? 1u : 0u);
    return bits;
  }
}

// Sets the canvas bits of the dots darker than the threshold in one row of grey values, eight
// dots at a time.
void pack_row(const std::uint8_t* row, std::uint32_t width, std::uint32_t left, std::uint8_t esik, std::uint8_t* out) {
  const std::uint32_t shift = left & 7;
  std::uint8_t* target = out + (left >> 3);
  std::uint32_t x = 0;
  for (; x + 8 <= width; x += 8, ++target) {
    const std::uint32_t bits = dots_below(row + x, esik);
    target[0] |= static_cast<std::uint8_t>(bits >> shift);
    if (shift != 0) target[1] |= static_cast<std::uint8_t>(bits << (8 - shift));
  }
  for (; x < width; ++x) {
    const std::uint32_t dot = left + x;
    out[dot >> 3] |= static_cast<std::uint8_t>((row[x] < esik ? 1u : 0u) << (7 - (dot & 7)));
  }
}

// Resamples the image to width × height with the triangle filter and packs it into the canvas at
// the left margin, a strip of rows at a time (so the scaled grey image never exists whole). False
// when memory runs out.
bool resample_into(const GriGoruntu& goruntu, std::uint32_t width, std::uint32_t height, std::uint32_t left,
                   std::uint8_t esik, Tuval& tuval) {
  const std::size_t stride = tuval.satir_baytlari();
  return resample_strips(goruntu, width, height,
                         [&](std::uint32_t first, std::uint32_t rows, const std::uint8_t* pixels) {
                           for (std::uint32_t y = 0; y < rows; ++y) {
                             pack_row(pixels + static_cast<std::size_t>(y) * width, width, left, esik,
                                      tuval.bitler.data() + (first + y) * stride);
                           }
                         });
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

  if (!resample_into(goruntu, width, height, left, esik, tuval)) {
    return std::unexpected(std::string(GORUNTU_BOYUTU_GECERSIZ));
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
