#include "printer/goruntu/png_rows.hpp"

#include <cstdlib>

namespace lumbex {

std::uint32_t PngHeader::channels() const {
  switch (colour_type) {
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
template <bool Strided> inline std::uint32_t step_of(std::uint32_t stride) {
  return Strided ? stride : 1u;
}

// Pixels of one sample of at most 8 bits (grey, palette): looked up by sample value.
template <unsigned Depth, bool Strided>
void convert_by_table(const std::uint8_t* row, std::uint8_t* out, std::uint32_t count, std::uint32_t stride,
                      const RowTable& table) {
  const std::uint32_t step = step_of<Strided>(stride);
  if constexpr (Depth == 8) {
    for (std::uint32_t i = 0; i < count; ++i)
      out[i * step] = table.grey[row[i]];
  } else {
    constexpr unsigned per_byte = 8 / Depth;
    constexpr unsigned mask = (1u << Depth) - 1u;
    for (std::uint32_t i = 0; i < count; ++i) {
      const unsigned shift = 8 - Depth * (i % per_byte + 1);
      out[i * step] = table.grey[(row[i / per_byte] >> shift) & mask];
    }
  }
}

// 16-bit grey: the high byte, white where the sample is the transparent one.
template <bool Transparent, bool Strided>
void convert_grey16(const std::uint8_t* row, std::uint8_t* out, std::uint32_t count, std::uint32_t stride,
                    const RowTable& table) {
  const std::uint32_t step = step_of<Strided>(stride);
  for (std::uint32_t i = 0; i < count; ++i, row += 2) {
    out[i * step] = (Transparent && be16(row) == table.transparent[0]) ? 255 : row[0];
  }
}

// Grey and alpha, 8 or 16 bits (of which the high bytes count).
template <unsigned SampleBytes, bool Strided>
void convert_grey_alpha(const std::uint8_t* row, std::uint8_t* out, std::uint32_t count, std::uint32_t stride,
                        const RowTable&) {
  const std::uint32_t step = step_of<Strided>(stride);
  for (std::uint32_t i = 0; i < count; ++i, row += 2 * SampleBytes)
    out[i * step] = over_white(row[0], row[SampleBytes]);
}

// RGB, 8 or 16 bits: luma of the high bytes, white where the pixel is the transparent colour.
template <unsigned SampleBytes, bool Transparent, bool Strided>
void convert_rgb(const std::uint8_t* row, std::uint8_t* out, std::uint32_t count, std::uint32_t stride,
                 const RowTable& table) {
  const std::uint32_t step = step_of<Strided>(stride);
  for (std::uint32_t i = 0; i < count; ++i, row += 3 * SampleBytes) {
    bool clear = false;
    if constexpr (Transparent) {
      if constexpr (SampleBytes == 1) {
        clear = row[0] == table.transparent[0] && row[1] == table.transparent[1] && row[2] == table.transparent[2];
      } else {
        clear = be16(row) == table.transparent[0] && be16(row + 2) == table.transparent[1] &&
                be16(row + 4) == table.transparent[2];
      }
    }
    out[i * step] = clear ? 255 : static_cast<std::uint8_t>(luma(row[0], row[SampleBytes], row[2 * SampleBytes]));
  }
}

// RGBA, 8 or 16 bits (of which the high bytes count).
template <unsigned SampleBytes, bool Strided>
void convert_rgba(const std::uint8_t* row, std::uint8_t* out, std::uint32_t count, std::uint32_t stride,
                  const RowTable&) {
  const std::uint32_t step = step_of<Strided>(stride);
  for (std::uint32_t i = 0; i < count; ++i, row += 4 * SampleBytes) {
    out[i * step] = over_white(luma(row[0], row[SampleBytes], row[2 * SampleBytes]), row[3 * SampleBytes]);
  }
}

template <bool Strided> RowConvertFunction pick_converter(const PngHeader& header, bool transparent) {
  const bool wide = header.depth == 16;
  switch (header.colour_type) {
  case 0:
  case 3:
    switch (header.depth) {
    case 1:
      return convert_by_table<1, Strided>;
    case 2:
      return convert_by_table<2, Strided>;
    case 4:
      return convert_by_table<4, Strided>;
    case 8:
      return convert_by_table<8, Strided>;
    default:
      return transparent ? convert_grey16<true, Strided> : convert_grey16<false, Strided>;
    }
  case 2:
    if (wide) return transparent ? convert_rgb<2, true, Strided> : convert_rgb<2, false, Strided>;
    return transparent ? convert_rgb<1, true, Strided> : convert_rgb<1, false, Strided>;
  case 4:
    return wide ? convert_grey_alpha<2, Strided> : convert_grey_alpha<1, Strided>;
  default:
    return wide ? convert_rgba<2, Strided> : convert_rgba<1, Strided>;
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

RowConverter make_row_converter(const PngHeader& header, const PngColours& colours) {
  RowConverter converter;
  RowTable& table = converter.table;
  // For samples of at most 8 bits the transparent grey is compared with the sample's low byte.
  const bool transparent = colours.has_transparent_colour;
  if (header.colour_type == 3) {
    // Entries beyond the palette stay opaque black.
    for (std::uint32_t i = 0; i < colours.palette_size; ++i) {
      const std::uint8_t* rgb = &colours.palette[i * 3];
      table.grey[i] = over_white(luma(rgb[0], rgb[1], rgb[2]), colours.palette_alpha[i]);
    }
  } else if (header.colour_type == 0 && header.depth <= 8) {
    // Low depths are scaled to 0..255: 1 bit × 255, 2 bits × 85, 4 bits × 17.
    const unsigned scale = 255u / ((1u << header.depth) - 1u);
    const unsigned values = 1u << header.depth;
    for (unsigned v = 0; v < values; ++v) {
      const bool clear = transparent && v == (colours.transparent_colour[0] & 0xFFu);
      table.grey[v] = clear ? 255 : static_cast<std::uint8_t>(v * scale);
    }
  }
  for (std::size_t k = 0; k < 3; ++k) {
    table.transparent[k] = header.depth == 16 ? colours.transparent_colour[k]
                                              : static_cast<std::uint16_t>(colours.transparent_colour[k] & 0xFFu);
  }
  converter.convert =
      header.interlaced ? pick_converter<true>(header, transparent) : pick_converter<false>(header, transparent);
  return converter;
}

bool unfilter_row(std::uint8_t filter, const std::uint8_t* raw, std::uint8_t* out, const std::uint8_t* previous,
                  std::size_t length, std::size_t stride) {
  const std::size_t lead = stride < length ? stride : length;
  switch (filter) {
  case 0:
    for (std::size_t i = 0; i < length; ++i)
      out[i] = raw[i];
    return true;
  case 1:
    for (std::size_t i = 0; i < lead; ++i)
      out[i] = raw[i];
    for (std::size_t i = lead; i < length; ++i)
      out[i] = static_cast<std::uint8_t>(raw[i] + out[i - stride]);
    return true;
  case 2:
    for (std::size_t i = 0; i < length; ++i)
      out[i] = static_cast<std::uint8_t>(raw[i] + previous[i]);
    return true;
  case 3:
    for (std::size_t i = 0; i < lead; ++i)
      out[i] = static_cast<std::uint8_t>(raw[i] + (previous[i] >> 1));
    for (std::size_t i = lead; i < length; ++i) {
      out[i] = static_cast<std::uint8_t>(raw[i] + ((previous[i] + out[i - stride]) >> 1));
    }
    return true;
  case 4:
    for (std::size_t i = 0; i < lead; ++i)
      out[i] = static_cast<std::uint8_t>(raw[i] + previous[i]);
    for (std::size_t i = lead; i < length; ++i) {
      out[i] = static_cast<std::uint8_t>(raw[i] + paeth(out[i - stride], previous[i], previous[i - stride]));
    }
    return true;
  default:
    return false;
  }
}

} // namespace lumbex
