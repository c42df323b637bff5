// The raster emitters of label imaging: blank and copied blocks of rows, the label with its
// pre-printed header, margins and bottom, and the feed job.
#include "printer/goruntu/raster.hpp"

#include "support/raster_expected.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumbex {
namespace {

using testing::Bytes;
using testing::Expect;
using testing::set;
using testing::white;

TEST(EmitBlankRaster, SixHundredRowsMakeBlocksOf255And255And90) {
  Bytes out;
  emit_blank_raster(out, 2, 600);
  Expect e;
  e.block(0, 2, 255).zeros(510).block(0, 2, 255).zeros(510).block(0, 2, 90).zeros(180);
  EXPECT_EQ(out, e.bytes);
  Bytes none;
  emit_blank_raster(none, 48, 0);
  EXPECT_TRUE(none.empty());
}

TEST(EmitRasterRows, RowsAreCopiedInBlocksOfAtMost255) {
  // 9 dots wide: 2 bytes per row. Row y carries its number in its first byte.
  Canvas canvas{9, 600, {}};
  for (std::uint32_t y = 0; y < 600; ++y) {
    canvas.bits.push_back(static_cast<std::uint8_t>(y));
    canvas.bits.push_back(y % 2 ? 0x80 : 0x00);
  }
  Bytes out;
  emit_raster_rows(out, canvas, 1, 599);
  Expect e;
  std::uint32_t y = 1;
  for (int rows : {255, 255, 89}) {
    e.block(0, 2, rows);
    for (int i = 0; i < rows; ++i, ++y)
      e.raw({static_cast<int>(y & 0xFF), y % 2 ? 0x80 : 0x00});
  }
  EXPECT_EQ(out, e.bytes);
}

// The packed row of the worked label: one black dot at x = y in a 380-dot row.
Bytes diagonal_row(std::uint32_t y) {
  Bytes r(48, 0);
  r[y / 8] = static_cast<std::uint8_t>(0x80 >> (y % 8));
  return r;
}

// 380 × 310 dots at css 180, olcek 100 (copied unchanged): rows 4..303 hold black.
GreyImage worked_label() {
  GreyImage g = white(380, 310);
  for (std::uint32_t y = 4; y <= 303; ++y)
    set(g, y, y, 0);
  return g;
}

TEST(EmitLabelRaster, PrePrintsTheHeaderAndTheNextJobSkipsIt) {
  // t = 80, e = 0, fixed = round(380 × 56.84 ÷ 180) = 120, first = 4, 300 printed rows:
  // avail = 116, pre = min(72, 116) = 72, gap = 8.
  const GreyImage label = worked_label();
  const BaskiOlcusu measures{180, 100, 0, 0};
  const AltKisim bottom{0, 10, true, false};

  // Blocks of at most 255 diagonal rows, from..to.
  const auto rows = [](Expect& e, std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t at = from; at <= to; at += 255) {
      const std::uint32_t count = std::min<std::uint32_t>(255, to + 1 - at);
      e.block(0, 48, static_cast<int>(count));
      for (std::uint32_t y = at; y < at + count; ++y)
        e.row(diagonal_row(y));
    }
  };
  // Both jobs end alike: 8 blank rows, rows 4..75 of the header, the cut.
  const auto ending = [&](Expect& e) {
    e.block(0, 48, 8).zeros(8 * 48);
    rows(e, 4, 75);
    e.raw({0x1D, 0x56, 0x01});
  };

  const auto first_job = emit_label_raster(label, measures, bottom, SabitUstKisim{56.84f, 0, true});
  ASSERT_TRUE(first_job.has_value());
  Expect e;
  e.raw({0x1B, 0x40});
  rows(e, 4, 303); // blocks of 255 and 45 rows
  ending(e);
  EXPECT_EQ(first_job->bytes, e.bytes);
  EXPECT_EQ(first_job->printed_ahead, 72u);

  // The next label skips the 72 rows: no top margin (though it asks for one), rows 76..303.
  const auto next_job = emit_label_raster(label, BaskiOlcusu{180, 100, 0, 50}, bottom, SabitUstKisim{56.84f, 72, true});
  ASSERT_TRUE(next_job.has_value());
  Expect n;
  n.raw({0x1B, 0x40});
  rows(n, 76, 303);
  ending(n);
  EXPECT_EQ(next_job->bytes, n.bytes);
  EXPECT_EQ(next_job->printed_ahead, 72u);
}

TEST(EmitLabelRaster, TopMarginOf200CssPixelsIs422BlankRows) {
  const GreyImage label = white(380, 1);
  const auto job = emit_label_raster(label, BaskiOlcusu{180, 100, 0, 200}, AltKisim{}, SabitUstKisim{});
  ASSERT_TRUE(job.has_value());
  Expect e;
  e.raw({0x1B, 0x40}).block(0, 48, 255).zeros(255 * 48).block(0, 48, 167).zeros(167 * 48);
  e.block(0, 48, 1).zeros(48); // an all-white label prints its row 0
  EXPECT_EQ(job->bytes, e.bytes);
}

TEST(EmitLabelRaster, BottomVariants) {
  // css 20 at 100 %: 42 dots, 6 bytes per row; one black row (row 1) in three.
  GreyImage label = white(42, 3);
  set(label, 0, 1, 0);
  const BaskiOlcusu measures{20, 100, 0, 0};
  const Bytes black_row{0x80, 0, 0, 0, 0, 0};
  // Each case: whether the black row is printed, and what follows it.
  struct Case {
    const char* name;
    AltKisim bottom;
    SabitUstKisim header;
    bool row_printed;
    Bytes tail;
    std::uint32_t pre;
  };
  const Case cases[] = {
      // t = 8: pre = 0, the advance is blank raster.
      {"t=8", {0, 1, false, false}, {100, 0, true}, true, Expect().block(0, 6, 8).zeros(48).bytes, 0},
      // t = 8 with feeds by command: pre = 0, line-spacing feed.
      {"t=8 command", {0, 1, false, true}, {100, 0, true}, true, {0x1B, 0x33, 0x08, 0x0A, 0x1B, 0x32}, 0},
      // pre > 0: blank raster whatever komutla_ilerlet says, then the header row; avail = 1.
      {"pre 1",
       {3, 10, true, true},
       {100, 0, true},
       true,
       Expect().block(0, 6, 103).zeros(103 * 6).block(0, 6, 1).row(black_row).raw({0x1D, 0x56, 0x01}).bytes,
       1},
      // No advance at all with feeds by command: neither feeds nor ESC 2.
      {"gap 0", {0, 0, false, true}, {0, 0, false}, true, {}, 0},
      // Without pre-print and without command feeds: t + e blank rows.
      {"blank 104", {3, 10, false, false}, {0, 0, false}, true, Expect().block(0, 6, 104).zeros(104 * 6).bytes, 0},
      // The stored count covers every printed row: nothing between ESC @ and the advance.
      {"skip all", {0, 10, false, false}, {100, 1000, false}, false, Expect().block(0, 6, 80).zeros(80 * 6).bytes, 0},
      // No fixed header: nothing is printed ahead even with on_baski.
      {"no header", {0, 10, false, false}, {0, 5, true}, true, Expect().block(0, 6, 80).zeros(80 * 6).bytes, 0},
  };
  for (const auto& c : cases) {
    Expect e;
    e.raw({0x1B, 0x40});
    if (c.row_printed) e.block(0, 6, 1).row(black_row);
    e.row(c.tail);
    const auto job = emit_label_raster(label, measures, c.bottom, c.header);
    ASSERT_TRUE(job.has_value()) << c.name;
    EXPECT_EQ(job->bytes, e.bytes) << c.name;
    EXPECT_EQ(job->printed_ahead, c.pre) << c.name;
  }
}

TEST(EmitFeedRasterJob, TopFeedBandsLineFeedsAndCut) {
  GreyImage label = white(42, 3);
  set(label, 0, 1, 127);
  const auto job = emit_feed_raster_job(label, BaskiOlcusu{20, 100, 0, 200});
  ASSERT_TRUE(job.has_value());
  Expect e;
  e.raw({0x1B, 0x40, 0x1B, 0x4A, 0xFF, 0x1B, 0x4A, 0xA7});
  e.raw({0x1B, 0x4A, 0x01}).block(0, 6, 1).raw({0x80, 0, 0, 0, 0, 0}).raw({0x1B, 0x4A, 0x01});
  e.raw({0x1B, 0x64, 0x03, 0x1D, 0x56, 0x01});
  EXPECT_EQ(*job, e.bytes);
}

} // namespace
} // namespace lumbex
