// The label font's tables: the TrueType file as stb_truetype reads it (character map, advances,
// glyph boxes and outlines), and the legacy kern table, which is read here because the library
// would take a font's GPOS kerning in its place and the label layout kerns by the legacy table
// alone. The one file that compiles the library, privately (its functions are static here).
#include "printer/goruntu/label_font_tables.hpp"

#include "printer/goruntu/label_font.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <limits>

namespace lumbex {
namespace {

// Finds the legacy kern table's first horizontal format-0 subtable, bounds checked.
void find_kern_pairs(LabelFontData& font) {
  const auto file = font.file;
  if (file.size() < 12) return;
  const std::uint16_t tables = font_u16(file.data() + 4);
  for (std::uint16_t t = 0; t < tables; ++t) {
    const std::size_t record = 12 + std::size_t{t} * 16;
    if (record + 16 > file.size()) return;
    const unsigned char* r = file.data() + record;
    if (!(r[0] == 'k' && r[1] == 'e' && r[2] == 'r' && r[3] == 'n')) continue;
    const std::size_t offset = font_u32(r + 8), length = font_u32(r + 12);
    if (offset > file.size() || length > file.size() - offset || length < 4) return;
    const unsigned char* kern = file.data() + offset;
    if (font_u16(kern) != 0) return;
    const std::uint16_t subtables = font_u16(kern + 2);
    std::size_t at = 4;
    for (std::uint16_t s = 0; s < subtables && at + 14 <= length; ++s) {
      const unsigned char* sub = kern + at;
      const std::uint16_t sub_length = font_u16(sub + 2);
      const std::uint16_t coverage = font_u16(sub + 4);
      const bool horizontal_format0 = (coverage & 0x0007) == 0x0001 && (coverage >> 8) == 0;
      if (horizontal_format0) {
        const std::uint32_t pairs = font_u16(sub + 6);
        if (at + 14 + std::size_t{pairs} * 6 > length) return;
        font.kern_pairs = sub + 14;
        font.kern_pair_count = pairs;
        font.kerned_left.assign(0x10000, false);
        for (std::uint32_t k = 0; k < pairs; ++k)
          font.kerned_left[font_u16(font.kern_pairs + std::size_t{k} * 6)] = true;
        return;
      }
      if (sub_length < 6) return;
      at += sub_length;
    }
    return;
  }
}

} // namespace

LabelFont::LabelFont(std::unique_ptr<LabelFontData> data) : data_(std::move(data)) {}
LabelFont::LabelFont(LabelFont&&) noexcept = default;
LabelFont& LabelFont::operator=(LabelFont&&) noexcept = default;
LabelFont::~LabelFont() = default;

std::expected<LabelFont, std::string> LabelFont::parse(std::span<const unsigned char> file) {
  auto data = std::make_unique<LabelFontData>();
  data->file = file;
  if (file.size() < 12 || stbtt_GetFontOffsetForIndex(file.data(), 0) != 0 ||
      !stbtt_InitFont(&data->info, file.data(), 0))
    return std::unexpected(std::string("InvalidFont"));
  int line_gap = 0;
  stbtt_GetFontVMetrics(&data->info, &data->ascent, &data->descent, &line_gap);
  if (data->ascent - data->descent <= 0) return std::unexpected(std::string("InvalidFont"));
  find_kern_pairs(*data);
  return LabelFont(std::move(data));
}

std::expected<LabelFont, std::string> parse_label_font() {
  return LabelFont::parse(label_font_data());
}

int glyph_index(const LabelFont& font, char32_t c) {
  return stbtt_FindGlyphIndex(&font.data().info, static_cast<int>(c));
}

void look_up_character(const LabelFontData& f, char32_t c, CharacterGlyph& out) {
  out.glyph = stbtt_FindGlyphIndex(&f.info, static_cast<int>(c));
  int bearing = 0;
  stbtt_GetGlyphHMetrics(&f.info, out.glyph, &out.advance, &bearing);
  out.outline = !stbtt_IsGlyphEmpty(&f.info, out.glyph);
}

bool glyph_bounds(const LabelFontData& f, int glyph, GlyphBounds& out) {
  return stbtt_GetGlyphBox(&f.info, glyph, &out.x_min, &out.y_min, &out.x_max, &out.y_max) != 0;
}

GlyphOutline::GlyphOutline(const LabelFontData& f, int glyph) : font_(f) {
  const int count = stbtt_GetGlyphShape(&f.info, glyph, &vertices_);
  count_ = count > 0 ? static_cast<std::size_t>(count) : 0;
}

GlyphOutline::~GlyphOutline() {
  stbtt_FreeShape(&font_.info, vertices_);
}

PenReach pen_reach(const LabelFontData& f) {
  const double s = scale_of(f);
  PenReach reach;
  int widest = 0, leftmost = 0, rightmost = 0;
  for (int g = 0; g < f.info.numGlyphs; ++g) {
    int advance = 0, bearing = 0, x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    stbtt_GetGlyphHMetrics(&f.info, g, &advance, &bearing);
    widest = std::max(widest, advance);
    if (stbtt_GetGlyphBox(&f.info, g, &x_min, &y_min, &x_max, &y_max)) {
      leftmost = std::min(leftmost, x_min);
      rightmost = std::max(rightmost, x_max);
    }
  }
  reach.leftmost = static_cast<double>(leftmost) * s;
  reach.rightmost = static_cast<double>(rightmost) * s;
  int most_kern = 0, least_pair_step = std::numeric_limits<int>::max();
  for (std::uint32_t k = 0; k < f.kern_pair_count; ++k) {
    const unsigned char* pair = f.kern_pairs + std::size_t{k} * 6;
    const int left = font_u16(pair), value = static_cast<std::int16_t>(font_u16(pair + 4));
    if (left >= f.info.numGlyphs) return reach; // a pair of no glyph: nothing is assumed of the pen
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, left, &advance, &bearing);
    most_kern = std::max(most_kern, value);
    least_pair_step = std::min(least_pair_step, advance + value);
  }
  reach.never_back = static_cast<double>(least_pair_step) * s > 1.001;
  reach.widest_step = static_cast<double>(widest + most_kern) * s + 2.0;
  return reach;
}

} // namespace lumbex
