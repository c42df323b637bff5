#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace lumbex {

// What a PNG file's header (IHDR) says about its pixels.
struct PngBasligi {
  std::uint32_t genislik = 0;
  std::uint32_t yukseklik = 0;
  std::uint8_t derinlik = 0;  // bits per sample: 1, 2, 4, 8 or 16
  std::uint8_t renk_turu = 0; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  bool aralikli = false;      // Adam7 interlacing

  std::uint32_t kanal_sayisi() const;
  std::uint32_t piksel_bitleri() const { return kanal_sayisi() * derinlik; }
};

// The chunks besides the pixels that decide a pixel's grey value: the palette (PLTE) and the
// transparency (tRNS): alpha per palette entry, or one colour that is fully transparent.
struct PngRenkleri {
  std::array<std::uint8_t, 768> palet{};
  std::uint32_t palet_boyu = 0;
  std::array<std::uint8_t, 256> palet_alfa = filled_alpha();
  bool saydam_renk_var = false;
  std::array<std::uint16_t, 3> saydam_renk{};

  static std::array<std::uint8_t, 256> filled_alpha() {
    std::array<std::uint8_t, 256> alpha;
    alpha.fill(255);
    return alpha;
  }
};

// What a row converter reads besides the row: grey by sample value (one-sample pixels of at most
// 8 bits) and the transparent colour's samples.
struct SatirTablosu {
  std::array<std::uint8_t, 256> gri{};
  std::array<std::uint16_t, 3> saydam{};
};

// A row converter's function: turns one unfiltered row of `adet` pixels into grey values
// written `adim` bytes apart.
using RowConvertFunction = void (*)(const std::uint8_t* satir, std::uint8_t* cikis, std::uint32_t adet,
                                    std::uint32_t adim, const SatirTablosu& tablo);

// The converter of one image, chosen once from its header and colour chunks.
struct RowConverter {
  RowConvertFunction convert = nullptr;
  SatirTablosu tablo;
};

// Picks the row converter of a valid header's pixel format and fills its table.
RowConverter make_row_converter(const PngBasligi& baslik, const PngRenkleri& renkler);

// Undoes a row's filter: writes the row's bytes to `cikis` from the filtered bytes `ham` and the
// previous unfiltered row (all zero for the first row of a pass). `adim` is the byte distance
// to the corresponding byte of the previous pixel. False for an unknown filter type.
bool unfilter_row(std::uint8_t filtre, const std::uint8_t* ham, std::uint8_t* cikis, const std::uint8_t* onceki,
                  std::size_t uzunluk, std::size_t adim);

} // namespace lumbex
