// Every emitter refuses a placement whose canvas would pass the bound, on a fixture image.
#include "printer/goruntu/fast_raster.hpp"
#include "printer/goruntu/png.hpp"
#include "printer/goruntu/raster.hpp"
#include "support/test_paths.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace lumbex {
namespace {

// A 1 × 4000 PNG placed 384 dots wide would need 1,536,000 rows: every emitter refuses it
// instead of building a canvas of that height.
TEST(Emitters, RefuseAPlacementBeyondTheCanvasBound) {
  std::ifstream in(testing::fixture_dir() / "png" / "grey_1x4000.png", std::ios::binary);
  const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto tall = decode_png_to_gray(png);
  ASSERT_TRUE(tall.has_value());
  const BaskiOlcusu measures{182, 100, 0, 0};
  EXPECT_EQ(emit_label_raster(*tall, measures, AltKisim{}, SabitUstKisim{}).error(), "Görüntü boyutu geçersiz.");
  EXPECT_EQ(emit_feed_raster_job(*tall, measures).error(), "Görüntü boyutu geçersiz.");
  EXPECT_EQ(emit_fast_raster(*tall, measures, AltKisim{}, {}).error(), "Görüntü boyutu geçersiz.");
  // The same image at 20 CSS pixels (42 dots wide) needs 168,000 rows: refused as well; at
  // 10 % of 20 CSS pixels (4 dots) it needs 16,000 rows and prints.
  EXPECT_FALSE(emit_label_raster(*tall, BaskiOlcusu{20, 100, 0, 0}, AltKisim{}, SabitUstKisim{}).has_value());
  EXPECT_TRUE(emit_label_raster(*tall, BaskiOlcusu{20, 10, 0, 0}, AltKisim{}, SabitUstKisim{}).has_value());
}

} // namespace
} // namespace lumbex
