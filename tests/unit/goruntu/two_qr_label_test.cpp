#include "printer/goruntu/two_qr_label.hpp"

#include "platform/sha256.hpp"
#include "printer/goruntu/label_text.hpp"
#include "printer/goruntu/label_text_detail.hpp"
#include "printer/goruntu/qr_symbol.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>

namespace lumbex {
namespace {

using Bytes = std::vector<std::uint8_t>;

const TwoQrLabelTexts default_texts{"LUMBEX",    "Test QR Sol", "Hasta Adı",
                                    "TC Kimlik", "Test QR Sağ", "Tel: 0555 555 55 55"};

QrSymbol symbol_of(const std::string& text) {
  return encode_qr_symbol(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).value();
}

Bytes text_line(std::initializer_list<std::uint8_t> head, std::string_view text) {
  Bytes out(head);
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0x0A);
  return out;
}

TEST(TwoQrLabel, DefaultLayoutStartsWithTheTitleAndEndsWithTheFourthBandAndFooter) {
  const auto job = build_two_qr_label_job(default_texts);
  ASSERT_TRUE(job.has_value());
  const Bytes title =
      text_line({0x1B, 0x40, 0x1B, 0x74, 0x5B, 0x1B, 0x61, 0x01, 0x1B, 0x45, 0x01, 0x1D, 0x21, 0x00}, "LUMBEX");
  ASSERT_TRUE(std::equal(title.begin(), title.end(), job->begin()));

  // Fourth band: rows 75 … 83 carry the last module rows (18, 19, 20) of both version-1
  // symbols drawn at 4 pixels per module, then 16 white rows.
  Bytes band = {0x1D, 0x76, 0x30, 0x00, 0x30, 0x00, 0x09, 0x00};
  const QrSymbol left = symbol_of("Test QR Sol"), right = symbol_of("Test QR Sağ");
  for (int row = 75; row <= 83; ++row) {
    Bytes bits(48, 0);
    for (int x = 0; x < 84; ++x) {
      if (left.dark(x / 4, row / 4))
        bits[static_cast<std::size_t>(10 + x) / 8] |= static_cast<std::uint8_t>(0x80 >> ((10 + x) % 8));
      if (right.dark(x / 4, row / 4))
        bits[static_cast<std::size_t>(274 + x) / 8] |= static_cast<std::uint8_t>(0x80 >> ((274 + x) % 8));
    }
    band.insert(band.end(), bits.begin(), bits.end());
  }
  ASSERT_EQ(band.size(), 8u + 432u);
  band.insert(band.end(), {0x1B, 0x4A, 0x10});
  const Bytes footer =
      text_line({0x1B, 0x40, 0x1B, 0x74, 0x5B, 0x1B, 0x61, 0x01, 0x1D, 0x21, 0x00}, "Tel: 0555 555 55 55");
  band.insert(band.end(), footer.begin(), footer.end());
  ASSERT_GE(job->size(), band.size());
  EXPECT_TRUE(std::equal(band.rbegin(), band.rend(), job->rbegin()));
}

TEST(TwoQrLabel, DefaultPictureHoldsTheSymbolsAndCentredTexts) {
  const auto picture = render_two_qr_picture(default_texts);
  ASSERT_TRUE(picture.has_value());
  const QrSymbol left = symbol_of("Test QR Sol"), right = symbol_of("Test QR Sağ");
  const auto at = [&](int x, int y) { return picture->pixels[(static_cast<std::size_t>(y) * 384 + x) * 3]; };
  for (int y = 0; y < 84; ++y) {
    for (int x = 0; x < 84; ++x) {
      ASSERT_EQ(at(10 + x, y), left.dark(x / 4, y / 4) ? 0 : 255);
      ASSERT_EQ(at(274 + x, y), right.dark(x / 4, y / 4) ? 0 : 255);
    }
  }
  // "Hasta Adı" (93 pixels) starts at x 145 in rows 30 … 49, "TC Kimlik" (89) at 147 in 55 … 74.
  struct Text {
    int x0, x1, y0, y1;
  };
  for (const Text t : {Text{145, 145 + 93, 30, 50}, Text{147, 147 + 89, 55, 75}}) {
    int ink_left = 384, ink_right = -1;
    for (int y = t.y0; y < t.y1; ++y) {
      for (int x = 100; x < 274; ++x) {
        if (at(x, y) < 255) {
          ink_left = std::min(ink_left, x);
          ink_right = std::max(ink_right, x);
        }
      }
    }
    EXPECT_GE(ink_left, t.x0 - 1);
    EXPECT_LE(ink_left, t.x0 + 2);
    EXPECT_GE(ink_right, t.x1 - 3);
    EXPECT_LE(ink_right, t.x1 + 1);
  }
  // Nothing between the texts and the QR places but the texts.
  for (int y = 0; y < 100; ++y) {
    if ((y >= 30 && y < 50) || (y >= 55 && y < 75)) continue;
    for (int x = 94; x < 274; ++x)
      ASSERT_EQ(at(x, y), 255) << x << "," << y;
  }
}

TEST(TwoQrLabel, FinerCurvesChangeNoPixelOfTheDefaultLabel) {
  // The label without its middle texts, the texts then drawn where the label draws them, their
  // curves cut finer.
  TwoQrLabelTexts without = default_texts;
  without.upper.clear();
  without.lower.clear();
  auto refined = render_two_qr_picture(without);
  ASSERT_TRUE(refined.has_value());
  const LabelFont font = parse_label_font().value();
  for (const auto& [text, y] : {std::pair{default_texts.upper, 30}, std::pair{default_texts.lower, 55}}) {
    const auto w = static_cast<std::int32_t>(measure_text(font, text));
    detail::draw_text(*refined, (144 - w) / 2 + 120, y, font, text, CoverageObserver{}, 1);
  }
  EXPECT_EQ(render_two_qr_picture(default_texts)->pixels, refined->pixels);
}

TEST(TwoQrLabel, DefaultLabelBytesAreUnchanged) {
  // Digest of the whole default label as this encoder and rasteriser first produced it, once
  // the figures checked above held: any change of a symbol, glyph or band shows here.
  const auto job = build_two_qr_label_job(default_texts);
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(platform::sha256_hex(std::string_view(reinterpret_cast<const char*>(job->data()), job->size())),
            "3fe3c5e6bbe4c633821814e5ab1ad68d2914c22d8b78a3507c28146840be5d57");
}

TEST(TwoQrLabel, MiddleTextsAsLongAsARequestAllowsDrawOnlyTheirVisiblePart) {
  // Upper and lower texts of 524,000 bytes each, as one request under the 1 MiB frame limit can
  // carry: centred at (144 − w) ÷ 2 + 120, both run far past the canvas on either side. The
  // picture is the label without middle texts with the texts, cut after the canvas's right
  // edge, drawn where the long ones start. Drawing the long texts themselves there gives the
  // same picture, rasterising at most the glyphs of the patterns that lie within 64 pixels of
  // the canvas, however long the texts.
  const auto repeat = [](std::string_view pattern, std::size_t bytes) {
    std::string out;
    while (out.size() + pattern.size() <= bytes)
      out += pattern;
    return out;
  };
  const std::string upper_pattern = "Hasta Ad\xC4\xB1 Soyad\xC4\xB1 ";
  const std::string lower_pattern = "AVATAYTo. 12345678901 \xC4\x9F\xC5\x9F\xC4\xB0\xE4\xB8\x80 ";
  TwoQrLabelTexts texts = default_texts;
  texts.upper = repeat(upper_pattern, 524000);
  texts.lower = repeat(lower_pattern, 524000);
  const auto job = build_two_qr_label_job(texts);
  ASSERT_TRUE(job.has_value());
  const auto picture = render_two_qr_picture(texts);
  ASSERT_TRUE(picture.has_value());

  TwoQrLabelTexts without = default_texts;
  without.upper.clear();
  without.lower.clear();
  auto expected = render_two_qr_picture(without);
  ASSERT_TRUE(expected.has_value());
  RgbImage drawn = *expected;
  const LabelFont font = parse_label_font().value();
  struct Line {
    const std::string& text;
    const std::string& pattern;
    std::int32_t y;
  };
  for (const Line line : {Line{texts.upper, upper_pattern, 30}, Line{texts.lower, lower_pattern, 55}}) {
    const auto w = static_cast<std::int32_t>(measure_text(font, line.text));
    ASSERT_GT(w, 1000000);
    const std::int32_t x = (144 - w) / 2 + 120;
    const double pattern_width =
        static_cast<double>(measure_text(font, repeat(line.pattern, 1000 * line.pattern.size()))) / 1000;
    int rasterised = 0;
    draw_text(drawn, x, line.y, font, line.text, [&](int, float, std::span<const std::uint8_t>) { ++rasterised; });
    // Patterns near the canvas may be a few percent narrower: the pen's steps round to the float
    // grid of its place. A pattern has no more glyphs than bytes.
    const auto near_patterns = static_cast<int>(std::ceil(1.1 * (384 + 2 * 64) / pattern_width)) + 2;
    EXPECT_LE(rasterised, static_cast<int>(line.pattern.size()) * near_patterns);

    const auto times = static_cast<std::size_t>(std::ceil(1.01 * (-x + 384 + 64) / pattern_width)) + 2;
    const std::string cut = repeat(line.pattern, times * line.pattern.size());
    ASSERT_GE(static_cast<std::int64_t>(measure_text(font, cut)) + x, 384 + 64);
    draw_text(*expected, x, line.y, font, cut);
  }
  EXPECT_EQ(picture->pixels, expected->pixels);
  EXPECT_EQ(drawn.pixels, picture->pixels);
  EXPECT_NE(picture->pixels, render_two_qr_picture(without)->pixels);
}

TEST(TwoQrLabel, RenderErrors) {
  struct Case {
    std::string left, right, error;
  };
  const Case cases[] = {
      {std::string(2332, 'a'), "x", "data too long"},
      {"x", std::string(2332, 'a'), "data too long"},
      {std::string(700, 'a'), std::string(2332, 'a'), "QR kodu etikete sığmıyor"}, // the left first
      {"x", std::string(700, 'a'), "QR kodu etikete sığmıyor"},
  };
  for (const Case& c : cases) {
    TwoQrLabelTexts texts = default_texts;
    texts.left_qr = c.left;
    texts.right_qr = c.right;
    const auto job = build_two_qr_label_job(texts);
    ASSERT_FALSE(job.has_value());
    EXPECT_EQ(job.error(), c.error);
  }
}

TEST(TwoQrLabel, MendedVersionsAreWholeOnThePicture) {
  // 70 bytes need version 5 (37 modules): 2 pixels per module, a 74-pixel image.
  TwoQrLabelTexts texts = default_texts;
  texts.left_qr = std::string(70, 'a');
  texts.right_qr = std::string(300, 'b'); // version 10 or so: 1 pixel per module
  const auto picture = render_two_qr_picture(texts);
  ASSERT_TRUE(picture.has_value());
  const QrSymbol left = symbol_of(texts.left_qr), right = symbol_of(texts.right_qr);
  ASSERT_EQ(left.size, 37);
  ASSERT_GT(right.size, 50);
  const auto at = [&](int x, int y) { return picture->pixels[(static_cast<std::size_t>(y) * 384 + x) * 3]; };
  for (int y = 0; y < left.size * 2; ++y)
    for (int x = 0; x < left.size * 2; ++x)
      ASSERT_EQ(at(10 + x, y), left.dark(x / 2, y / 2) ? 0 : 255);
  for (int y = 0; y < right.size; ++y)
    for (int x = 0; x < right.size; ++x)
      ASSERT_EQ(at(274 + x, y), right.dark(x, y) ? 0 : 255);
}

} // namespace
} // namespace lumbex
