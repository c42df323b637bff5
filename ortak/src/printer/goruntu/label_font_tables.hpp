#pragma once
// Internal to the label text drawing (label_text.cpp, label_font_tables.cpp): the parsed label
// font as the layout and the glyph painter read it. Only label_font_tables.cpp runs the TrueType
// library (its functions are private to that file); the other files take its types and reach
// the font through the functions below.
#include "printer/goruntu/label_text.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace lumbex {

// The parsed font and what the layout reads of it.
struct LabelFontData {
  stbtt_fontinfo info{};
  std::span<const unsigned char> file;
  int ascent = 0;
  int descent = 0;
  // The first horizontal format-0 subtable of the legacy kern table: its pairs and count.
  const unsigned char* kern_pairs = nullptr;
  std::uint32_t kern_pair_count = 0;
  // Per glyph index: whether it is the left glyph of a pair (most glyphs are not, and need no
  // search).
  std::vector<bool> kerned_left;
};

// Big-endian values of the font file.
inline std::uint16_t font_u16(const unsigned char* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t font_u32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The legacy kern table's value for the pair (left, right) of glyph indices, 0 when the table
// has no such pair: a binary search of the sorted pairs, for the left glyphs that start one.
// Inline, so that the layout (label_text.cpp) sees that it leaves the floating-point registers
// alone.
inline int kern_value(const LabelFontData& f, int left, int right) {
  const std::uint32_t key = (static_cast<std::uint32_t>(left) << 16) | static_cast<std::uint32_t>(right);
  if ((key >> 16) >= f.kerned_left.size() || !f.kerned_left[key >> 16]) return 0;
  std::uint32_t lo = 0, hi = f.kern_pair_count;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    const unsigned char* pair = f.kern_pairs + std::size_t{mid} * 6;
    const std::uint32_t at = font_u32(pair);
    if (at == key) return static_cast<std::int16_t>(font_u16(pair + 4));
    if (at < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return 0;
}

// Pixels per font unit, the same both ways: the line, ascender to descender, is 20 pixels high.
// Inline, as the painter takes it for every glyph of a line.
inline float scale_of(const LabelFontData& f) {
  return 20.0f / static_cast<float>(f.ascent - f.descent);
}

// What the layout reads of the font for a character: its glyph (0 when the font lacks it), the
// glyph's advance in font units and whether it has an outline.
struct CharacterGlyph {
  int glyph = 0, advance = 0;
  bool outline = false;
};
// Writes them into the layout's own record (written in place: a record handed back by value is
// put together in memory and read back at once, which stalls the layout of texts that look up
// many characters).
void look_up_character(const LabelFontData& f, char32_t c, CharacterGlyph& out);

// A glyph's outline bounds in font units (y upwards), written into out; false for a glyph
// without an outline. (Written in place, as look_up_character.)
struct GlyphBounds {
  int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};
bool glyph_bounds(const LabelFontData& f, int glyph, GlyphBounds& out);

// A glyph's outline in font units (y upwards) as the font file holds it: each contour a move to
// its first point, then lines and quadratic curves. Owns the library's copy of the points.
class GlyphOutline {
public:
  GlyphOutline(const LabelFontData& f, int glyph);
  GlyphOutline(const GlyphOutline&) = delete;
  GlyphOutline& operator=(const GlyphOutline&) = delete;
  ~GlyphOutline();

  std::span<const stbtt_vertex> vertices() const { return {vertices_, count_}; }

private:
  const LabelFontData& font_;
  stbtt_vertex* vertices_ = nullptr;
  std::size_t count_ = 0;
};

// What the font allows the pen to do: whether it never moves back, how far one character can
// move it on at most (pixels, rounding included) and how far left and right of its origin a
// glyph's box can reach (pixels).
struct PenReach {
  bool never_back = false;
  double widest_step = 0;
  double leftmost = 0, rightmost = 0;
};
PenReach pen_reach(const LabelFontData& f);

} // namespace lumbex
