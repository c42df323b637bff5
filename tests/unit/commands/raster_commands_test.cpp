// A feed of many dots as line feeds of at most 255 dots each, then the default line spacing.
#include "printer/commands/raster_commands.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace lumbex {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(LineSpacingFeed, StepsOfAtMost255ThenDefaultSpacing) {
  Bytes out;
  append_line_spacing_feed(out, 400);
  EXPECT_EQ(out, (Bytes{0x1B, 0x33, 0xFF, 0x0A, 0x1B, 0x33, 0x91, 0x0A, 0x1B, 0x32}));
  Bytes none;
  append_line_spacing_feed(none, 0);
  EXPECT_TRUE(none.empty());
}

} // namespace
} // namespace lumbex
