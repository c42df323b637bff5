// A feed of many dots as line feeds of at most 255 dots each, then the default line spacing; each
// paper cut, and the partial cut after three line feeds.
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

TEST(CutCommands, AppendedAfterWhatTheBufferHolds) {
  struct Case {
    const char* name;
    void (*append)(EscPosBytes&);
    Bytes expected;
  };
  const Case cases[] = {
      // GS V 1: partial cut.
      {"cut", append_cut, {0x0A, 0x1D, 0x56, 0x01}},
      // ESC d 3: print and feed three lines; then GS V 1.
      {"feed and cut", append_feed_and_cut, {0x0A, 0x1B, 0x64, 0x03, 0x1D, 0x56, 0x01}},
      // GS V 65 0: feed to the cutting position, then a full cut.
      {"full cut at the cutter",
       [](EscPosBytes& out) { append_bytes(out, full_cut_at_cutter); },
       {0x0A, 0x1D, 0x56, 0x41, 0x00}},
      // GS V 66 0: feed to the cutting position, then a partial cut.
      {"partial cut at the cutter",
       [](EscPosBytes& out) { append_bytes(out, partial_cut_at_cutter); },
       {0x0A, 0x1D, 0x56, 0x42, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out{0x0A};
    c.append(out);
    EXPECT_EQ(out, c.expected);
  }
}

} // namespace
} // namespace lumbex
