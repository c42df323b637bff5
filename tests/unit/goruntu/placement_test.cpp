#include "printer/goruntu/placement.hpp"
#include "printer/goruntu/units.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace lumbex {
namespace {

GreyImage image(std::uint32_t width, std::uint32_t height, std::uint8_t fill) {
  return GreyImage{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, fill)};
}

TEST(Units, ConversionsSaturateAndRound) {
  EXPECT_EQ(css_to_dots(200.0f), 422u); // 422.92, truncated
  EXPECT_EQ(css_to_dots(100.0f), 211u);
  EXPECT_EQ(mm_to_dots(10.0f), 80u);
  EXPECT_EQ(mm_to_dots(20.0f), 160u);
  EXPECT_EQ(mm_to_dots(3.0f), 24u);
  EXPECT_EQ(mm_to_dots(1.0f), 8u);
  EXPECT_EQ(saturating_u32(std::numeric_limits<float>::quiet_NaN()), 0u);
  EXPECT_EQ(saturating_u32(-0.5f), 0u);
  EXPECT_EQ(saturating_u32(-1e9f), 0u);
  EXPECT_EQ(saturating_u32(4294967296.0f), 4294967295u);
  EXPECT_EQ(saturating_u32(std::numeric_limits<float>::infinity()), 4294967295u);
  EXPECT_EQ(saturating_u32(7.999f), 7u);
  EXPECT_EQ(rounded_u32(2.5f), 3u);
  EXPECT_EQ(rounded_u32(1.4999f), 1u);
}

TEST(PlacementSize, WorkedValues) {
  struct Case {
    BaskiOlcusu measures;
    std::uint32_t source_width, source_height;
    std::uint32_t left, width, height;
  };
  const Case cases[] = {
      {{180, 100, 0, 0}, 180, 90, 0, 380, 190},     // 380.625 dots
      {{384, 100, 0, 0}, 384, 100, 0, 384, 100},    // 812, capped to 384
      {{384, 100, 100, 0}, 384, 100, 192, 192, 50}, // margin 211.46 capped to 192
      {{20, 10, 0, 0}, 100, 100, 0, 4, 4},          // 4.23
      {{20, 10, 0, 0}, 8, 1, 0, 4, 1},              // height 0.5 rounds up to 1
      {{20, 10, 0, 0}, 8, 3, 0, 4, 2},              // 1.5 rounds away from zero
      {{20, 10, 0, 0}, 100, 1, 0, 4, 1},            // 0.04 becomes at least 1
  };
  for (const auto& c : cases) {
    const auto size = placement_size(c.source_width, c.source_height, c.measures);
    EXPECT_EQ(size.left_margin, c.left) << c.measures.css_genislik;
    EXPECT_EQ(size.image_width, c.width) << c.measures.css_genislik;
    EXPECT_EQ(size.image_height, c.height) << c.measures.css_genislik;
  }
}

TEST(PlacementSize, TallPlacementsBeyondTheBoundAreRefused) {
  // 1 x 4000 placed 384 dots wide would need 1,536,000 rows.
  const auto tall = check_placed_size(image(1, 4000, 0), BaskiOlcusu{182, 100, 0, 0});
  ASSERT_FALSE(tall.has_value());
  EXPECT_EQ(tall.error(), "Görüntü boyutu geçersiz.");
  EXPECT_EQ(scale_and_place_image(image(1, 4000, 0), BaskiOlcusu{182, 100, 0, 0}, 150).error(),
            "Görüntü boyutu geçersiz.");
  // 4 x 1000 at 384 dots: 96,000 rows, within the bound.
  const auto within = check_placed_size(image(4, 1000, 0), BaskiOlcusu{182, 100, 0, 0});
  ASSERT_TRUE(within.has_value());
  EXPECT_EQ(within->image_height, 96000u);
}

TEST(ThresholdGrayImage, AtTheThresholdIsWhite) {
  const GreyImage source{4, 1, {149, 150, 127, 128}};
  EXPECT_EQ(threshold_gray_image(source, 150).pixels, (std::vector<std::uint8_t>{0, 255, 0, 0}));
  EXPECT_EQ(threshold_gray_image(source, 128).pixels, (std::vector<std::uint8_t>{255, 255, 0, 255}));
}

TEST(ScaleAndPlaceImage, SourceOfTheTargetSizeIsThresholdedAsItIs) {
  // css 20 at 100 % gives 42 dots; a left margin of 4 CSS pixels gives 8 dots.
  GreyImage source = image(42, 2, 255);
  source.pixels[0] = 149;     // (0, 0): below the threshold, black
  source.pixels[1] = 150;     // (1, 0): at the threshold, white
  source.pixels[42 + 41] = 0; // (41, 1): black
  const auto placed = scale_and_place_image(source, BaskiOlcusu{20, 100, 4, 0}, 150);
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(placed->left_margin, 8u);
  EXPECT_EQ(placed->image_width, 42u);
  EXPECT_EQ(placed->canvas.width, 50u);
  EXPECT_EQ(placed->canvas.height, 2u);
  // 7 bytes per row; dot 8 is the first bit of byte 1, dot 49 bit 6 of byte 6.
  EXPECT_EQ(placed->canvas.bits,
            (std::vector<std::uint8_t>{0, 0x80, 0, 0, 0, 0, 0, /* row 1 */ 0, 0, 0, 0, 0, 0, 0x40}));
}

// Every grey value against thresholds at the edges and in use, at left margins on and off a
// byte boundary: a dot is black exactly when its value is below the threshold.
TEST(ScaleAndPlaceImage, EveryValueAgainstEveryThresholdInUse) {
  // css 20 at 100 % gives 42 dots: 42 × 256 is placed as it is, each row a shifted ramp.
  GreyImage source = image(42, 256, 0);
  for (std::uint32_t y = 0; y < 256; ++y) {
    for (std::uint32_t x = 0; x < 42; ++x)
      source.pixels[y * 42 + x] = static_cast<std::uint8_t>((y + x * 37) % 256);
  }
  for (const float margin : {0.0f, 4.0f, 1.0f, 7.0f}) {
    for (const int threshold : {0, 1, 127, 128, 149, 150, 254, 255}) {
      const auto placed =
          scale_and_place_image(source, BaskiOlcusu{20, 100, margin, 0}, static_cast<std::uint8_t>(threshold));
      ASSERT_TRUE(placed.has_value());
      ASSERT_EQ(placed->image_width, 42u);
      const std::uint32_t left = placed->left_margin;
      for (std::uint32_t y = 0; y < 256; ++y) {
        for (std::uint32_t x = 0; x < left; ++x)
          ASSERT_FALSE(placed->canvas.black(x, y));
        for (std::uint32_t x = 0; x < 42; ++x) {
          const int value = source.pixels[y * 42 + x];
          ASSERT_EQ(placed->canvas.black(left + x, y), value < threshold)
              << "value " << value << ", threshold " << threshold << ", margin " << left;
        }
      }
    }
  }
}

TEST(ScaleAndPlaceImage, ResizedUniformImagesStayUniform) {
  for (const std::uint8_t grey : {std::uint8_t{149}, std::uint8_t{150}}) {
    const auto placed = scale_and_place_image(image(300, 700, grey), BaskiOlcusu{180, 100, 0, 0}, 150);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(placed->canvas.width, 380u);
    EXPECT_EQ(placed->canvas.height, 887u); // 700 × 380 ÷ 300 = 886.67
    const std::uint8_t expected = grey < 150 ? 0xFF : 0x00;
    for (std::uint32_t y = 0; y < placed->canvas.height; ++y) {
      const std::uint8_t* row = placed->canvas.row(y);
      for (std::uint32_t i = 0; i < 47; ++i)
        ASSERT_EQ(row[i], expected) << "row " << y;
      ASSERT_EQ(row[47], expected & 0xF0) << "row " << y; // the 4 spare bits stay 0
    }
  }
}

// The canvas is resampled a strip of rows at a time; the result must be that of one
// triangle-filter resize of the whole image.
TEST(ScaleAndPlaceImage, StripsMatchOneWholeResize) {
  std::mt19937 random(7);
  struct Case {
    std::uint32_t width, height;
    BaskiOlcusu measures;
  };
  const Case cases[] = {{1200, 2500, {180, 100, 0, 0}}, {100, 900, {182, 100, 0, 0}}, {600, 611, {100, 100, 10, 0}}};
  for (const auto& c : cases) {
    GreyImage source = image(c.width, c.height, 0);
    for (auto& v : source.pixels)
      v = static_cast<std::uint8_t>(random() % 256);
    const auto placed = scale_and_place_image(source, c.measures, 150);
    ASSERT_TRUE(placed.has_value());
    const std::uint32_t w = placed->image_width;
    const std::uint32_t h = placed->canvas.height;
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(w) * h);
    ASSERT_TRUE(stbir_resize_uint8_generic(source.pixels.data(), static_cast<int>(c.width), static_cast<int>(c.height),
                                           0, whole.data(), static_cast<int>(w), static_cast<int>(h), 0, 1, -1, 0,
                                           STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr));
    std::size_t differences = 0;
    for (std::uint32_t y = 0; y < h; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        const bool black = whole[static_cast<std::size_t>(y) * w + x] < 150;
        if (placed->canvas.black(placed->left_margin + x, y) != black) ++differences;
      }
    }
    EXPECT_EQ(differences, 0u) << c.width << " x " << c.height;
  }
}

} // namespace
} // namespace lumbex
