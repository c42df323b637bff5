// The raster bands of a picture: dark runs split at band edges and at 65535 rows, blank
// stretches fed, colour by its luma.
#include "printer/commands/raster_bands.hpp"

#include "support/raster_expected.hpp"

#include <gtest/gtest.h>

namespace lumbex {
namespace {

using testing::Bytes;
using testing::Expect;
using testing::set;
using testing::white;

TEST(EncodeRasterBands, FourBandsSplitRunsAtBandEdges) {
  GreyImage g = white(16, 100);
  for (std::uint32_t y = 20; y <= 30; ++y)
    set(g, 0, y, 0);
  for (std::uint32_t x = 0; x < 16; ++x)
    set(g, x, 60, 199); // not blank, but no dot
  set(g, 3, 61, 127);
  Expect e;
  e.raw({0x1B, 0x4A, 20}).block(0, 2, 5);
  for (int i = 0; i < 5; ++i)
    e.raw({0x80, 0});
  e.block(0, 2, 6);
  for (int i = 0; i < 6; ++i)
    e.raw({0x80, 0});
  e.raw({0x1B, 0x4A, 19});
  e.raw({0x1B, 0x4A, 10}).block(0, 2, 2).raw({0, 0, 0x10, 0}).raw({0x1B, 0x4A, 13});
  e.raw({0x1B, 0x4A, 25});
  EXPECT_EQ(encode_raster_bands(g, 4), e.bytes);
  EXPECT_TRUE(encode_raster_bands(g, 0).empty());
  EXPECT_EQ(encode_raster_bands(white(8, 300), 1), (Bytes{0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 45}));
}

TEST(EncodeRasterBands, ColourUsesRec709Luma) {
  // red (luma 54) and blue (18) print, mid grey (128) is a white dot of a dark row.
  RgbImage rgb{3, 1, {255, 0, 0, 128, 128, 128, 0, 0, 255}};
  Expect e;
  e.block(0, 1, 1).raw({0xA0});
  EXPECT_EQ(encode_raster_bands(rgb, 1), e.bytes);
}

TEST(EncodeRasterBands, DarkRunsSplitAt65535Rows) {
  GreyImage g{1, 65536, std::vector<std::uint8_t>(65536, 0)};
  Expect e;
  e.block(0, 1, 65535);
  e.bytes.resize(e.bytes.size() + 65535, 0x80);
  e.block(0, 1, 1).raw({0x80});
  EXPECT_EQ(encode_raster_bands(g, 1), e.bytes);
}

} // namespace
} // namespace lumbex
