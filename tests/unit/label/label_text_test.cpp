#include "printer/goruntu/label_font.hpp"
#include "printer/goruntu/label_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumbex {
namespace {

LabelFont font() {
  auto parsed = parse_label_font();
  EXPECT_TRUE(parsed.has_value());
  return std::move(parsed).value();
}

RgbGoruntu white(std::uint32_t w, std::uint32_t h) {
  return RgbGoruntu{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3, 255)};
}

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

TEST(LegacyKern, PairsAreLeftThenRight) {
  const LabelFont f = font();
  const int t = glyph_index(f, U'T'), o = glyph_index(f, U'o');
  EXPECT_LT(legacy_kern(f, t, o), 0); // T then o are drawn closer
  EXPECT_EQ(legacy_kern(f, o, t), 0);
  EXPECT_EQ(glyph_index(f, U'\u4E00'), 0);
}

TEST(DrawText, EmptyTextAndSpacesDrawNothing) {
  const LabelFont f = font();
  for (const char* text : {"", "   "}) {
    RgbGoruntu image = white(60, 24);
    draw_text(image, 2, 2, f, text);
    EXPECT_EQ(image.pixels, white(60, 24).pixels) << text;
  }
}

TEST(DrawText, ClippedTextKeepsItsVisiblePixels) {
  const LabelFont f = font();
  RgbGoruntu whole = white(200, 60);
  draw_text(whole, 40, 20, f, "Hasta Adı");
  // The same text drawn into windows of the whole image: left, top, right and bottom edges.
  struct Window {
    std::int32_t x, y;
    std::uint32_t w, h;
  };
  for (const Window win :
       {Window{50, 25, 40, 30}, Window{30, 15, 40, 10}, Window{100, 28, 100, 12}, Window{0, 0, 200, 30}}) {
    RgbGoruntu part = white(win.w, win.h);
    draw_text(part, 40 - win.x, 20 - win.y, f, "Hasta Adı");
    for (std::uint32_t y = 0; y < win.h; ++y)
      for (std::uint32_t x = 0; x < win.w; ++x)
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(part.pixels[(y * win.w + x) * 3 + k], whole.pixels[((y + win.y) * 200 + x + win.x) * 3 + k])
              << win.x << "," << win.y << " pixel " << x << "," << y;
  }
  // Entirely outside: nothing changes, nothing fails.
  RgbGoruntu outside = white(10, 10);
  draw_text(outside, -500, 3, f, "Hasta Adı");
  draw_text(outside, 3, 400, f, "Hasta Adı");
  EXPECT_EQ(outside.pixels, white(10, 10).pixels);
}

TEST(DrawText, InkIsBlackAndGreyOnlyAtEdges) {
  const LabelFont f = font();
  RgbGoruntu image = white(120, 24);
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

} // namespace
} // namespace lumbex
