#include "printer/goruntu/fast_raster.hpp"
#include "support/raster_expected.hpp"

#include <gtest/gtest.h>


namespace lumbex {
namespace {

using testing::Bytes;
using testing::Expect;
using testing::white;

void black(GreyImage& g, std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h) {
  testing::paint(g, x0, y0, w, h);
}

void set_cell(Bytes& row, std::uint32_t c) {
  row[c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
}

// The worked case: a canvas of 380 × 300 dots (css 180, olcek 100, so 380/180 dots per CSS
// pixel) gives hw = 190 and hh = 150. The area at x 45, y 30, side 57 CSS pixels is the box
// X = 95, Y = 63.33, S = 120.33 dots; its 25-module code gets h = 60.17, m = 2, size = 50
// cells, x0 = 77 − 25 = 52, y0 = 61 − 25 = 36. Its zone covers dots 94 ≤ x < 216.33 and
// 62.33 ≤ y < 184.67, so half-rows 31..92 are QR rows.
TEST(EmitFastRaster, WorkedCaseWithOneQrArea) {
  GreyImage label = white(380, 300);
  black(label, 0, 0, 380, 2); // half-row 0: a full black line
  black(label, 96, 64, 2, 2); // inside the zone: dropped
  black(label, 90, 64, 2, 2); // outside the zone: cell (45, 32)
  black(label, 10, 70, 1, 1); // one dot of four: white cell (5, 35)
  black(label, 20, 70, 1, 1); // two dots of four: black cell (10, 35)
  black(label, 21, 71, 1, 1);
  black(label, 0, 100, 4, 4); // cells (0..1, 50..51)

  QrAlani area{45, 30, 57, {}};
  for (int i = 0; i < 25; ++i) {
    std::string row;
    for (int j = 0; j < 25; ++j)
      row += ((i + j) % 3 == 0 || i == 24) ? '1' : '0';
    area.moduller.push_back(row);
  }

  const auto job = emit_fast_raster(label, BaskiOlcusu{180, 100, 0, 5}, AltKisim{0, 10, true, true}, {area});
  ASSERT_TRUE(job.has_value());

  Expect e;
  e.raw({0x1B, 0x40, 0x1B, 0x33, 10, 0x0A, 0x1B, 0x32}); // top margin: 5 CSS pixels = 10 dots
  e.block(2, 48, 31);
  Bytes line(48, 0xFF);
  line[47] = 0xF0;
  e.row(line);
  for (int r = 1; r <= 30; ++r)
    e.row(Bytes(48, 0));
  e.block(3, 24, 55);
  for (std::uint32_t r = 31; r <= 85; ++r) {
    Bytes cells(24, 0);
    if (r == 32) set_cell(cells, 45);
    if (r == 35) set_cell(cells, 10);
    if (r == 50 || r == 51) {
      set_cell(cells, 0);
      set_cell(cells, 1);
    }
    if (r >= 36) {
      const std::uint32_t i = (r - 36) / 2;
      for (std::uint32_t j = 0; j < 25; ++j) {
        if (area.moduller[i][j] == '1') {
          set_cell(cells, 52 + 2 * j);
          set_cell(cells, 53 + 2 * j);
        }
      }
    }
    e.row(cells);
  }
  e.raw({0x1B, 0x33, 80, 0x0A, 0x1B, 0x32, 0x1D, 0x56, 0x01});
  EXPECT_EQ(*job, e.bytes);
}

TEST(EmitFastRaster, WithoutAreasRowPairsMergeByOr) {
  GreyImage label = white(42, 3); // css 20: 42 dots, 6 bytes per row; hh = 2
  black(label, 0, 1, 1, 1);
  black(label, 41, 2, 1, 1);
  const auto job = emit_fast_raster(label, BaskiOlcusu{20, 100, 0, 0}, AltKisim{}, {});
  ASSERT_TRUE(job.has_value());
  Expect e;
  e.raw({0x1B, 0x40}).block(2, 6, 2).raw({0x80, 0, 0, 0, 0, 0}).raw({0, 0, 0, 0, 0, 0x40});
  EXPECT_EQ(*job, e.bytes);

  const auto blank = emit_fast_raster(white(42, 5), BaskiOlcusu{20, 100, 0, 0}, AltKisim{0, 0, true, false}, {});
  ASSERT_TRUE(blank.has_value());
  Expect b;
  b.raw({0x1B, 0x40}).block(2, 6, 1).row(Bytes(6, 0)).raw({0x1D, 0x56, 0x01});
  EXPECT_EQ(*blank, b.bytes);
}

// An area too small for its 21 modules at the minimum of 2 cells each near the bottom right:
// X = 358.89, Y = 274.44, S = 10.56, h = 5.28, m = 2, size = 42; x0 = 182 − 21 = 161 is shifted
// left to 190 − 42 = 148; y0 = 139 − 21 = 118. Only half-rows 136..142 are QR rows, and the
// drawing stops at the last half-row (149) without touching anything beyond.
TEST(EmitFastRaster, OversizedCodeIsShiftedLeftAndCutAtTheBottom) {
  QrAlani area{170, 130, 5, std::vector<std::string>(21, std::string(21, '1'))};
  const auto job = emit_fast_raster(white(380, 300), BaskiOlcusu{180, 100, 0, 0}, AltKisim{}, {area});
  ASSERT_TRUE(job.has_value());
  Bytes cells(24, 0);
  for (std::uint32_t c = 148; c < 190; ++c)
    set_cell(cells, c);
  Expect e;
  e.raw({0x1B, 0x40}).block(3, 24, 7);
  for (int r = 136; r <= 142; ++r)
    e.row(cells);
  EXPECT_EQ(*job, e.bytes);
}

TEST(EmitFastRaster, LongRunsSplitIntoBlocksOf255) {
  GreyImage label = white(42, 600);
  black(label, 0, 0, 1, 600);
  const auto job = emit_fast_raster(label, BaskiOlcusu{20, 100, 0, 0}, AltKisim{}, {});
  ASSERT_TRUE(job.has_value());
  Expect e;
  e.raw({0x1B, 0x40}).block(2, 6, 255);
  for (int r = 0; r < 255; ++r)
    e.raw({0x80, 0, 0, 0, 0, 0});
  e.block(2, 6, 45);
  for (int r = 0; r < 45; ++r)
    e.raw({0x80, 0, 0, 0, 0, 0});
  EXPECT_EQ(*job, e.bytes);

  // A code of 21 modules at 13 cells each spans 273 QR rows: two blocks in mode 3.
  // css 192 gives 384 dots at 2 dots per CSS pixel; S = 560, h = 280, m = 13.
  QrAlani big{0, 0, 280, std::vector<std::string>(21, std::string(21, '1'))};
  const auto qr = emit_fast_raster(white(384, 600), BaskiOlcusu{192, 100, 0, 0}, AltKisim{}, {big});
  ASSERT_TRUE(qr.has_value());
  // x0 = trunc((0 + 280) × 0.5) − 136 = 4; y0 = 4; rows 4..276.
  ASSERT_GE(qr->size(), 10u);
  const Bytes& b = *qr;
  EXPECT_EQ(Bytes(b.begin() + 2, b.begin() + 10), (Bytes{0x1D, 0x76, 0x30, 3, 24, 0, 255, 0}));
  const std::size_t second = 10 + 255 * 24;
  EXPECT_EQ(Bytes(b.begin() + static_cast<std::ptrdiff_t>(second), b.begin() + static_cast<std::ptrdiff_t>(second + 8)),
            (Bytes{0x1D, 0x76, 0x30, 3, 24, 0, 18, 0}));
  EXPECT_EQ(b.size(), second + 8 + 18 * 24);
}

} // namespace
} // namespace lumbex
