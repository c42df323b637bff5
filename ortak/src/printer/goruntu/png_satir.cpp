#include "printer/goruntu/png_satir.hpp"

#include <cstdlib>

namespace lumbex {

std::uint32_t PngBasligi::kanal_sayisi() const {
  switch (renk_turu) {
  case 2:
    return 3;
  case 4:
    return 2;
  case 6:
    return 4;
  default:
    return 1;
  }
}

namespace {

// Luma of an RGB pixel: (299 R + 587 G + 114 B) ÷ 1000.
inline std::uint32_t luma(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (299u * r + 587u * g + 114u * b) / 1000u;
}

// A grey value with the given opacity over white; an opaque pixel keeps its value.
inline std::uint8_t over_white(std::uint32_t grey, std::uint32_t alpha) {
  return static_cast<std::uint8_t>((grey * alpha + (255u - alpha) * 255u) / 255u);
}

inline std::uint16_t be16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The distance between written grey values: 1 for a whole row, the pass's column step under
// interlacing, fixed at compile time for the common whole row.
template <bool Adimli> inline std::uint32_t step_of(std::uint32_t adim) {
  return Adimli ? adim : 1u;
}

// Pixels of one sample of at most 8 bits (grey, palette): looked up by sample value.
template <unsigned Derinlik, bool Adimli>
void convert_by_table(const std::uint8_t* satir, std::uint8_t* cikis, std::uint32_t adet, std::uint32_t adim,
                      const SatirTablosu& tablo) {
  const std::uint32_t step = step_of<Adimli>(adim);
  if constexpr (Derinlik == 8) {
    for (std::uint32_t i = 0; i < adet; ++i)
      cikis[i * step] = tablo.gri[satir[i]];
  } else {
    constexpr unsigned per_byte = 8 / Derinlik;
    constexpr unsigned mask = (1u << Derinlik) - 1u;
    for (std::uint32_t i = 0; i < adet; ++i) {
      const unsigned shift = 8 - Derinlik * (i % per_byte + 1);
      cikis[i * step] = tablo.gri[(satir[i / per_byte] >> shift) & mask];
    }
  }
}

// 16-bit grey: the high byte, white where the sample is the transparent one.
template <bool Saydam, bool Adimli>
void convert_grey16(const std::uint8_t* satir, std::uint8_t* cikis, std::uint32_t adet, std::uint32_t adim,
                    const SatirTablosu& tablo) {
  const std::uint32_t step = step_of<Adimli>(adim);
  for (std::uint32_t i = 0; i < adet; ++i, satir += 2) {
    cikis[i * step] = (Saydam && be16(satir) == tablo.saydam[0]) ? 255 : satir[0];
  }
}

// Grey and alpha, 8 or 16 bits (of which the high bytes count).
template <unsigned Bayt, bool Adimli>
void convert_grey_alpha(const std::uint8_t* satir, std::uint8_t* cikis, std::uint32_t adet, std::uint32_t adim,
                        const SatirTablosu&) {
  const std::uint32_t step = step_of<Adimli>(adim);
  for (std::uint32_t i = 0; i < adet; ++i, satir += 2 * Bayt)
    cikis[i * step] = over_white(satir[0], satir[Bayt]);
}

// RGB, 8 or 16 bits: luma of the high bytes, white where the pixel is the transparent colour.
template <unsigned Bayt, bool Saydam, bool Adimli>
void convert_rgb(const std::uint8_t* satir, std::uint8_t* cikis, std::uint32_t adet, std::uint32_t adim,
                 const SatirTablosu& tablo) {
  const std::uint32_t step = step_of<Adimli>(adim);
  for (std::uint32_t i = 0; i < adet; ++i, satir += 3 * Bayt) {
    bool clear = false;
    if constexpr (Saydam) {
      if constexpr (Bayt == 1) {
        clear = satir[0] == tablo.saydam[0] && satir[1] == tablo.saydam[1] && satir[2] == tablo.saydam[2];
      } else {
        clear =
            be16(satir) == tablo.saydam[0] && be16(satir + 2) == tablo.saydam[1] && be16(satir + 4) == tablo.saydam[2];
      }
    }
    cikis[i * step] = clear ? 255 : static_cast<std::uint8_t>(luma(satir[0], satir[Bayt], satir[2 * Bayt]));
  }
}

// RGBA, 8 or 16 bits (of which the high bytes count).
template <unsigned Bayt, bool Adimli>
void convert_rgba(const std::uint8_t* satir, std::uint8_t* cikis, std::uint32_t adet, std::uint32_t adim,
                  const SatirTablosu&) {
  const std::uint32_t step = step_of<Adimli>(adim);
  for (std::uint32_t i = 0; i < adet; ++i, satir += 4 * Bayt) {
    cikis[i * step] = over_white(luma(satir[0], satir[Bayt], satir[2 * Bayt]), satir[3 * Bayt]);
  }
}

template <bool Adimli> RowConvertFunction pick_converter(const PngBasligi& baslik, bool saydam) {
  const bool wide = baslik.derinlik == 16;
  switch (baslik.renk_turu) {
  case 0:
  case 3:
    switch (baslik.derinlik) {
    case 1:
      return convert_by_table<1, Adimli>;
    case 2:
      return convert_by_table<2, Adimli>;
    case 4:
      return convert_by_table<4, Adimli>;
    case 8:
      return convert_by_table<8, Adimli>;
    default:
      return saydam ? convert_grey16<true, Adimli> : convert_grey16<false, Adimli>;
    }
  case 2:
    if (wide) return saydam ? convert_rgb<2, true, Adimli> : convert_rgb<2, false, Adimli>;
    return saydam ? convert_rgb<1, true, Adimli> : convert_rgb<1, false, Adimli>;
  case 4:
    return wide ? convert_grey_alpha<2, Adimli> : convert_grey_alpha<1, Adimli>;
  default:
    return wide ? convert_rgba<2, Adimli> : convert_rgba<1, Adimli>;
  }
}

inline std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  if (pb <= pc) return static_cast<std::uint8_t>(b);
  return static_cast<std::uint8_t>(c);
}

} // namespace

RowConverter make_row_converter(const PngBasligi& baslik, const PngRenkleri& renkler) {
  RowConverter converter;
  SatirTablosu& tablo = converter.tablo;
  // For samples of at most 8 bits the transparent grey is compared with the sample's low byte.
  const bool saydam = renkler.saydam_renk_var;
  if (baslik.renk_turu == 3) {
    // Entries beyond the palette stay opaque black.
    for (std::uint32_t i = 0; i < renkler.palet_boyu; ++i) {
      const std::uint8_t* rgb = &renkler.palet[i * 3];
      tablo.gri[i] = over_white(luma(rgb[0], rgb[1], rgb[2]), renkler.palet_alfa[i]);
    }
  } else if (baslik.renk_turu == 0 && baslik.derinlik <= 8) {
    // Low depths are scaled to 0..255: 1 bit × 255, 2 bits × 85, 4 bits × 17.
    const unsigned scale = 255u / ((1u << baslik.derinlik) - 1u);
    const unsigned values = 1u << baslik.derinlik;
    for (unsigned v = 0; v < values; ++v) {
      const bool clear = saydam && v == (renkler.saydam_renk[0] & 0xFFu);
      tablo.gri[v] = clear ? 255 : static_cast<std::uint8_t>(v * scale);
    }
  }
  for (std::size_t k = 0; k < 3; ++k) {
    tablo.saydam[k] =
        baslik.derinlik == 16 ? renkler.saydam_renk[k] : static_cast<std::uint16_t>(renkler.saydam_renk[k] & 0xFFu);
  }
  converter.convert = baslik.aralikli ? pick_converter<true>(baslik, saydam) : pick_converter<false>(baslik, saydam);
  return converter;
}

bool unfilter_row(std::uint8_t filtre, const std::uint8_t* ham, std::uint8_t* cikis, const std::uint8_t* onceki,
                  std::size_t uzunluk, std::size_t adim) {
  const std::size_t lead = adim < uzunluk ? adim : uzunluk;
  switch (filtre) {
  case 0:
    for (std::size_t i = 0; i < uzunluk; ++i)
      cikis[i] = ham[i];
    return true;
  case 1:
    for (std::size_t i = 0; i < lead; ++i)
      cikis[i] = ham[i];
    for (std::size_t i = lead; i < uzunluk; ++i)
      cikis[i] = static_cast<std::uint8_t>(ham[i] + cikis[i - adim]);
    return true;
  case 2:
    for (std::size_t i = 0; i < uzunluk; ++i)
      cikis[i] = static_cast<std::uint8_t>(ham[i] + onceki[i]);
    return true;
  case 3:
    for (std::size_t i = 0; i < lead; ++i)
      cikis[i] = static_cast<std::uint8_t>(ham[i] + (onceki[i] >> 1));
    for (std::size_t i = lead; i < uzunluk; ++i) {
      cikis[i] = static_cast<std::uint8_t>(ham[i] + ((onceki[i] + cikis[i - adim]) >> 1));
    }
    return true;
  case 4:
    for (std::size_t i = 0; i < lead; ++i)
      cikis[i] = static_cast<std::uint8_t>(ham[i] + onceki[i]);
    for (std::size_t i = lead; i < uzunluk; ++i) {
      cikis[i] = static_cast<std::uint8_t>(ham[i] + paeth(cikis[i - adim], onceki[i], onceki[i - adim]));
    }
    return true;
  default:
    return false;
  }
}

} // namespace lumbex
