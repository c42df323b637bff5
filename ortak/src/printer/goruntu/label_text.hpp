#pragma once
#include "printer/goruntu/goruntu.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace lumbex {

struct LabelFontData;

// The parsed label font, for drawing and measuring one label's texts: DejaVu Sans Bold with
// a line height (ascender to descender) of 20 pixels. Read-only once made.
class LabelFont {
public:
  LabelFont(LabelFont&&) noexcept;
  LabelFont& operator=(LabelFont&&) noexcept;
  ~LabelFont();

  // Parses a TrueType font file; the bytes must outlive the font. Fails with "InvalidFont".
  static std::expected<LabelFont, std::string> parse(std::span<const unsigned char> file);

  const LabelFontData& data() const { return *data_; }

private:
  explicit LabelFont(std::unique_ptr<LabelFontData> data);
  std::unique_ptr<LabelFontData> data_;
};

// The embedded label font, parsed.
std::expected<LabelFont, std::string> parse_label_font();

// The advance width of a line of text in whole pixels (truncated), as draw_text lays it out.
std::uint32_t measure_text(const LabelFont& font, std::string_view text);

// Draws a line of text in black into the image, the line box's top-left corner at (x, y):
// each pixel is darkened by the exact area of it that the glyph outlines cover. Pixels
// outside the image are skipped. Only glyphs that reach the image are rasterised, so a line
// far longer than the image costs about as much as measuring it; and of those, only the rows
// of a glyph's box that hold a pixel not yet black. A glyph drawn again at the same fraction
// of a pixel reuses its coverage: each row of it is rasterised once per line, unless the
// line's cache dropped it, which it does only after megabytes of other coverage were
// rasterised without that glyph being drawn.
void draw_text(RgbImage& image, std::int32_t x, std::int32_t y, const LabelFont& font, std::string_view text);

// Told each time draw_text rasterises a glyph's coverage: the glyph, the fraction of a pixel at
// which its origin lies, and for each row of its pixel box whether that row was rasterised.
using CoverageObserver = std::function<void(int glyph, float fraction, std::span<const std::uint8_t> rows)>;

// draw_text, telling the observer of each rasterisation (tests count them).
void draw_text(RgbImage& image, std::int32_t x, std::int32_t y, const LabelFont& font, std::string_view text,
               const CoverageObserver& observer);

// The glyph the font's character map gives a character; 0 when the font lacks it.
int glyph_index(const LabelFont& font, char32_t c);

} // namespace lumbex
