#include "printer/goruntu/label_font.hpp"
#include "printer/goruntu/label_text.hpp"
#include "text/utf.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace lumbex {
namespace {

LabelFont font() {
  auto parsed = parse_label_font();
  EXPECT_TRUE(parsed.has_value());
  return std::move(parsed).value();
}

RgbImage white(std::uint32_t w, std::uint32_t h) {
  return RgbImage{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3, 255)};
}

std::string repeat(std::string_view pattern, std::size_t times) {
  std::string out;
  out.reserve(pattern.size() * times);
  for (std::size_t i = 0; i < times; ++i)
    out += pattern;
  return out;
}

// The window of a wider image whose top-left corner is at (x, y).
RgbImage window(const RgbImage& image, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  RgbImage out = white(w, h);
  for (std::uint32_t row = 0; row < h; ++row)
    std::copy_n(image.pixels.begin() + ((static_cast<std::ptrdiff_t>(row) + y) * image.width + x) * 3, w * 3,
                out.pixels.begin() + static_cast<std::ptrdiff_t>(row) * w * 3);
  return out;
}

// Kerned pairs, spaces, Turkish letters, a character the font lacks (the box glyph), a byte
// that is not UTF-8 and combining marks that do not move the pen (acute, breve, ring, dot
// below), some stacked on one letter.
const std::string mixed_pattern = "AVATAYTo. Hasta Ad\xC4\xB1 \xC4\x9F\xC5\x9F\xC4\xB0 \xE4\xB8\x80\xFF "
                                  "a\xCC\x81\xCC\x86\xCC\x8A\xCC\xA3\xCC\x81\xCC\x81"
                                  "e\xCC\x86 ";

// The characters of a UTF-8 text (a byte that is not UTF-8 counts as one, as the layout takes it).
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; }));
}

std::string utf8(char32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

// Marks that draw ink without moving the pen: the combining diacritics of U+0300 … U+036F
// that the font has, and three large marks of other scripts.
std::vector<std::string> marks(const LabelFont& f) {
  std::vector<std::string> out;
  for (char32_t c = 0x300; c <= 0x36F; ++c)
    if (glyph_index(f, c) != 0) out.push_back(utf8(c));
  for (const char32_t c : {U'\u0ECA', U'\u064C', U'\u0651'})
    out.push_back(utf8(c));
  return out;
}

const std::string hair_space = "\xE2\x80\x8A"; // U+200A: no ink, the pen's narrowest step

// A white image with black rows that shift down by one every 7 columns: a glyph meets other
// black rows at each place.
RgbImage striped(std::uint32_t w, std::uint32_t h) {
  RgbImage image = white(w, h);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      if ((y + x / 7) % 3 == 0) std::fill_n(image.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * w + x) * 3, 3, 0);
  return image;
}

// Each rasterisation that drawing a line tells of: a (glyph, fraction, box row) for each row.
struct Rasterised {
  std::map<std::tuple<int, std::uint32_t, std::size_t>, int> rows; // how often each was rasterised
  std::map<std::pair<int, std::uint32_t>, int> passes;             // rasterisations per glyph and fraction
  CoverageObserver observer() {
    return [this](int glyph, float fraction, std::span<const std::uint8_t> marked) {
      const std::uint32_t bits = std::bit_cast<std::uint32_t>(fraction);
      ++passes[{glyph, bits}];
      for (std::size_t j = 0; j < marked.size(); ++j)
        if (marked[j]) ++rows[{glyph, bits, j}];
    };
  }
  int total() const {
    int total = 0;
    for (const auto& [key, count] : passes)
      total += count;
    return total;
  }
  int most_per_row() const {
    int most = 0;
    for (const auto& [key, count] : rows)
      most = std::max(most, count);
    return most;
  }
};

TEST(LabelFont, TheEmbeddedFileIsDejaVuSansBold) {
  EXPECT_EQ(label_font_data().size(), 708920u);
  const auto bad = LabelFont::parse(std::span<const unsigned char>(label_font_data().data() + 1, 100));
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error(), "InvalidFont");
}

TEST(MeasureText, WidthsOfTheLabelTexts) {
  const LabelFont f = font();
  struct Case {
    std::string text;
    std::uint32_t width;
  };
  const Case cases[] = {
      {"", 0},           {"   ", 17},                             // 3 × 713 units, no outline, no kern
      {"To", 23},                                                 // the (o, T) pair is looked up, which the table lacks
      {"Hasta Adı", 93}, {"TC Kimlik", 89}, {"\xE4\xB8\x80", 10}, // a character the font lacks: glyph 0, 1229 units
  };
  for (const Case& c : cases)
    EXPECT_EQ(measure_text(f, c.text), c.width) << c.text;
}

TEST(MeasureText, LongTextsAddEveryAdvanceInTurn) {
  const LabelFont f = font();
  // The pen adds advance × 20 / 2384 per character in 32-bit floating point, one character
  // after the other: spaces (713 units) and a character the font lacks (glyph 0, 1229 units;
  // the box has no kerning with itself).
  const float s = 20.0f / 2384.0f;
  struct Case {
    std::string_view character;
    int advance;
    std::size_t count;
  };
  for (const Case c : {Case{" ", 713, 1000000}, Case{"\xE4\xB8\x80", 1229, 300000}}) {
    float pen = 0.0f;
    for (std::size_t i = 0; i < c.count; ++i)
      pen = pen + static_cast<float>(c.advance) * s;
    EXPECT_EQ(measure_text(f, repeat(c.character, c.count)), static_cast<std::uint32_t>(pen)) << c.advance;
  }
}

TEST(GlyphIndex, ACharacterTheFontLacksIsGlyphZero) {
  const LabelFont f = font();
  EXPECT_NE(glyph_index(f, U'T'), 0);
  EXPECT_EQ(glyph_index(f, U'\u4E00'), 0);
}

TEST(DrawText, EmptyTextAndSpacesDrawNothing) {
  const LabelFont f = font();
  for (const char* text : {"", "   "}) {
    RgbImage image = white(60, 24);
    draw_text(image, 2, 2, f, text);
    EXPECT_EQ(image.pixels, white(60, 24).pixels) << text;
  }
}

TEST(DrawText, ClippedTextKeepsItsVisiblePixels) {
  const LabelFont f = font();
  RgbImage whole = white(200, 60);
  draw_text(whole, 40, 20, f, "Hasta Adı");
  // The same text drawn into windows of the whole image: left, top, right and bottom edges.
  struct Window {
    std::int32_t x, y;
    std::uint32_t w, h;
  };
  for (const Window win :
       {Window{50, 25, 40, 30}, Window{30, 15, 40, 10}, Window{100, 28, 100, 12}, Window{0, 0, 200, 30}}) {
    RgbImage part = white(win.w, win.h);
    draw_text(part, 40 - win.x, 20 - win.y, f, "Hasta Adı");
    for (std::uint32_t y = 0; y < win.h; ++y)
      for (std::uint32_t x = 0; x < win.w; ++x)
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(part.pixels[(y * win.w + x) * 3 + k], whole.pixels[((y + win.y) * 200 + x + win.x) * 3 + k])
              << win.x << "," << win.y << " pixel " << x << "," << y;
  }
  // Entirely outside: nothing changes, nothing fails.
  RgbImage outside = white(10, 10);
  draw_text(outside, -500, 3, f, "Hasta Adı");
  draw_text(outside, 3, 400, f, "Hasta Adı");
  EXPECT_EQ(outside.pixels, white(10, 10).pixels);
}

TEST(DrawText, AWindowOfALongLineHoldsWhatTheWholeLineDrawsThere) {
  // The whole line drawn into an image wide enough for all of it, and the same line drawn
  // into 384 × 40 windows of that image: each window shows exactly its part of the whole. The
  // line is long enough that the whole of it has more glyph coverage than drawing keeps.
  const LabelFont f = font();
  const std::string text = repeat(mixed_pattern, 40);
  const std::uint32_t width = measure_text(f, text) + 80;
  RgbImage whole = white(width, 40);
  draw_text(whole, 40, 10, f, text);
  for (const std::uint32_t left :
       {0u, 1u, 17u, (width - 384) / 2, (width - 384) / 2 + 1, width - 384 - 33, width - 384}) {
    RgbImage part = white(384, 40);
    draw_text(part, 40 - static_cast<std::int32_t>(left), 10, f, text);
    ASSERT_EQ(part.pixels, window(whole, left, 0, 384, 40).pixels) << "window at " << left;
  }
}

TEST(DrawText, StackedMarksDarkenAsOftenAsTheyAreDrawn) {
  // Marks that do not move the pen land on one place: a text of them draws as the same marks
  // drawn one call after the other (each call lays out from a pen of 0 again).
  const LabelFont f = font();
  const std::string marks[] = {"\xCC\x81", "\xCC\x86", "\xCC\x8A", "\xCC\xA3", "\xCC\x81"};
  std::string text;
  RgbImage one_by_one = white(40, 30);
  for (int round = 0; round < 200; ++round) {
    for (const std::string& mark : marks) {
      text += mark;
      draw_text(one_by_one, 20, 5, f, mark);
    }
  }
  RgbImage at_once = white(40, 30);
  draw_text(at_once, 20, 5, f, text);
  EXPECT_EQ(at_once.pixels, one_by_one.pixels);
  EXPECT_NE(at_once.pixels, white(40, 30).pixels);
}

TEST(DrawText, AVeryLongCentredLineDrawsWhatItsVisiblePartDraws) {
  // Texts of about half a mebibyte, centred on a 384 × 100 canvas as the label centres them:
  // the pixels are those of the same text cut after the canvas's right edge, drawn at the same
  // place. Only glyphs that can reach the canvas are rasterised: at most the glyphs of the
  // patterns that lie within 64 pixels of it, or of one pattern when the pattern does not move
  // the pen, however long the text.
  const LabelFont f = font();
  struct Case {
    std::string pattern;
    std::size_t times;
  };
  const Case cases[] = {
      {"a", 524000},
      {mixed_pattern, 5000},
      {"\xCC\x81\xCC\x86", 130000}, // marks alone: every glyph on the centre of the canvas
  };
  for (const Case& c : cases) {
    const std::string text = repeat(c.pattern, c.times);
    const auto w = static_cast<std::int32_t>(measure_text(f, text));
    const std::int32_t x = (144 - w) / 2 + 120;
    RgbImage canvas = white(384, 100);
    Rasterised rasterised;
    draw_text(canvas, x, 30, f, text, rasterised.observer());
    const double pattern_width = static_cast<double>(measure_text(f, repeat(c.pattern, 1000))) / 1000;
    // The pen's steps round to the float grid of its place, so the patterns near the canvas may
    // be up to a few percent narrower than at the start.
    const std::size_t near_patterns =
        pattern_width > 0 ? static_cast<std::size_t>(std::ceil(1.1 * (384 + 2 * 64) / pattern_width)) + 2 : 1;
    EXPECT_LE(static_cast<std::size_t>(rasterised.total()), characters(c.pattern) * near_patterns) << c.pattern;

    // Enough whole patterns that the rest starts at least 64 pixels right of the canvas (all
    // of them when the pattern does not move the pen).
    const std::size_t times =
        pattern_width > 0
            ? std::min(c.times, static_cast<std::size_t>(std::ceil(1.01 * (-x + 384 + 64) / pattern_width)) + 2)
            : c.times;
    const std::string cut = repeat(c.pattern, times);
    ASSERT_TRUE(times == c.times || static_cast<std::int64_t>(measure_text(f, cut)) + x >= 384 + 64) << c.pattern;
    RgbImage reference = white(384, 100);
    draw_text(reference, x, 30, f, cut);
    EXPECT_EQ(canvas.pixels, reference.pixels) << c.pattern;
    EXPECT_NE(canvas.pixels, white(384, 100).pixels) << c.pattern;
  }
}

TEST(DrawText, InkIsBlackAndGreyOnlyAtEdges) {
  const LabelFont f = font();
  RgbImage image = white(120, 24);
  draw_text(image, 0, 0, f, "TC Kimlik");
  int black = 0, grey = 0;
  for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
    const auto* p = &image.pixels[i];
    EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
    if (p[0] == 0)
      ++black;
    else if (p[0] < 255)
      ++grey;
  }
  EXPECT_GT(black, 100); // bold strokes are wider than two pixels
  EXPECT_GT(grey, 20);
  // The line box: ink stays within rows 0 … 19 for these letters (no descenders).
  for (std::uint32_t y = 20; y < 24; ++y)
    for (std::uint32_t x = 0; x < 120; ++x)
      EXPECT_EQ(image.pixels[(y * 120 + x) * 3], 255);
}


TEST(DrawText, HairSpacedMarkStacksDrawAsEachMarkDrawnAlone) {
  // At each of 300 places a hair space apart, every mark twice: more stamps than the cache
  // keeps (each holds at least 160 bytes, a generation 2 MiB), so it drops stamps while the
  // marks of a place are drawn again. The pen before each mark is the sum of the hair spaces
  // before it, so the reference draws each mark by a call of its own: those hair spaces and the
  // mark, in the same order.
  const LabelFont f = font();
  const std::vector<std::string> stack = marks(f);
  ASSERT_GT(stack.size(), 90u);
  for (const std::string& mark : stack)
    ASSERT_EQ(measure_text(f, mark + mark), 0u);
  for (const bool stripes : {false, true}) {
    const auto background = [&] { return stripes ? striped(540, 40) : white(540, 40); };
    RgbImage whole = background(), reference = background();
    std::string text, hairs;
    for (int place = 0; place < 300; ++place) {
      text += hair_space;
      hairs += hair_space;
      for (int round = 0; round < 2; ++round)
        for (const std::string& mark : stack) {
          text += mark;
          draw_text(reference, 10, 12, f, hairs + mark);
        }
    }
    Rasterised rasterised;
    draw_text(whole, 10, 12, f, text, rasterised.observer());
    ASSERT_EQ(whole.pixels, reference.pixels) << "stripes " << stripes;
    EXPECT_EQ(rasterised.most_per_row(), 1) << "stripes " << stripes;
    if (!stripes) {
      EXPECT_GT(rasterised.passes.size(), (std::size_t{2} << 20) / 160);
    }
  }
}

TEST(DrawText, AFullCacheStillServesTheMarksDrawnOverAndOver) {
  // The fraction slash (U+2044) and every mark at 50 places, a slash, then five large marks in
  // turn 5000 times on that last place: each of the five is rasterised once. U+2006 has the
  // slash's advance and no ink, so the reference draws each glyph by a call of its own after
  // as many of them as slashes stand before it.
  const LabelFont f = font();
  const std::vector<std::string> stack = marks(f);
  const std::string slash = "\xE2\x81\x84", spacer = "\xE2\x80\x86";
  ASSERT_EQ(measure_text(f, repeat(slash, 50)), measure_text(f, repeat(spacer, 50)));
  const std::vector<std::string> five = {utf8(0x0ECA), utf8(0x064C), utf8(0x034C), utf8(0x035A), utf8(0x0651)};
  std::string text, spacers;
  RgbImage reference = white(220, 40);
  for (int place = 0; place <= 50; ++place) {
    text += slash;
    draw_text(reference, 20, 12, f, spacers + slash);
    spacers += spacer;
    if (place == 50) break;
    for (const std::string& mark : stack) {
      text += mark;
      draw_text(reference, 20, 12, f, spacers + mark);
    }
  }
  const std::size_t fill_bytes = text.size();
  for (int i = 0; i < 5000; ++i) {
    const std::string& mark = five[static_cast<std::size_t>(i) % five.size()];
    text += mark;
    draw_text(reference, 20, 12, f, spacers + mark);
  }
  Rasterised rasterised, fill_only;
  RgbImage whole = white(220, 40), filled = white(220, 40);
  draw_text(whole, 20, 12, f, text, rasterised.observer());
  ASSERT_EQ(whole.pixels, reference.pixels);
  EXPECT_EQ(rasterised.most_per_row(), 1);
  // The 5000 marks cost no more than rasterising each of the five once.
  draw_text(filled, 20, 12, f, text.substr(0, fill_bytes), fill_only.observer());
  EXPECT_LE(rasterised.passes.size(), fill_only.passes.size() + five.size());
}

TEST(DrawText, AGlyphAtOneFractionInManyPlacesIsRasterisedRowByRowOnce) {
  // z advances the pen by exactly 10 pixels, so a z with marks after it lands on whole pixels
  // every time: the same glyphs at the same fraction, each place meeting other black rows of
  // the stripes. Rows that were black at one place and are needed at another are rasterised
  // then, once; the line draws as each glyph drawn alone at its whole-pixel place.
  const LabelFont f = font();
  const std::vector<std::string> some = {utf8(0x0301), utf8(0x0323), utf8(0x0ECA), utf8(0x064C), utf8(0x0651)};
  std::string group = "z";
  for (const std::string& mark : some)
    group += mark;
  ASSERT_EQ(measure_text(f, group + group), 20u); // no kerning moves the pen
  std::string text;
  RgbImage reference = striped(400, 40);
  for (int place = 0; place < 36; ++place) {
    text += group;
    draw_text(reference, 5 + 10 * place, 12, f, "z");
    for (const std::string& mark : some)
      draw_text(reference, 5 + 10 * (place + 1), 12, f, mark);
  }
  Rasterised rasterised;
  RgbImage whole = striped(400, 40);
  draw_text(whole, 5, 12, f, text, rasterised.observer());
  ASSERT_EQ(whole.pixels, reference.pixels);
  EXPECT_EQ(rasterised.most_per_row(), 1);
  EXPECT_EQ(rasterised.passes.size(), some.size() + 1); // one fraction for every glyph
  const bool completed_later =
      std::any_of(rasterised.passes.begin(), rasterised.passes.end(), [](const auto& p) { return p.second > 1; });
  EXPECT_TRUE(completed_later);
}

TEST(DrawText, GlyphsOverBlackPixelsAreNotRasterised) {
  // Darkening leaves black as it is: on a black image nothing is rasterised and nothing
  // changes. Over a black band, the rows of glyph boxes within it are not rasterised, and the
  // line draws as on white with the band black.
  const LabelFont f = font();
  const std::string text = "Hasta Ad\xC4\xB1 \xC4\x9F\xC5\x9F\xCC\x81";
  RgbImage black{120, 30, std::vector<std::uint8_t>(120u * 30u * 3u, 0)};
  Rasterised none;
  draw_text(black, 3, 4, f, text, none.observer());
  EXPECT_TRUE(none.passes.empty());
  EXPECT_EQ(black.pixels, std::vector<std::uint8_t>(120u * 30u * 3u, 0));

  const auto blacken_band = [](RgbImage& image) {
    std::fill_n(image.pixels.begin() + 8 * 120 * 3, 6 * 120 * 3, 0); // rows 8 … 13
  };
  RgbImage band = white(120, 30), reference = white(120, 30);
  blacken_band(band);
  Rasterised on_band, on_white;
  draw_text(band, 3, 4, f, text, on_band.observer());
  draw_text(reference, 3, 4, f, text, on_white.observer());
  blacken_band(reference);
  EXPECT_EQ(band.pixels, reference.pixels);
  EXPECT_EQ(on_band.passes.size(), on_white.passes.size());
  EXPECT_LT(on_band.rows.size(), on_white.rows.size());
}

} // namespace
} // namespace lumbex
