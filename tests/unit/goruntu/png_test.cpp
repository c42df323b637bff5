// The decoder on PNG files built in memory: what does not touch the pixels is tolerated, damaged
// or misordered chunks are refused.
#include "built_png.hpp"
#include "printer/goruntu/png.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace lumbex {
namespace {

using testing::Bytes;
using testing::GREY_2X2;

TEST(DecodePngToGray, ToleratesWhatDoesNotTouchThePixels) {
  const std::vector<Bytes> cases = testing::tolerated_cases();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto image = decode_png_to_gray(cases[i]);
    ASSERT_TRUE(image.has_value()) << "case " << i << ": " << image.error();
    EXPECT_EQ(image->pixels, GREY_2X2) << "case " << i;
  }
}

TEST(DecodePngToGray, RefusesDamagedOrMisorderedChunks) {
  const std::vector<Bytes> cases = testing::refused_cases();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto image = decode_png_to_gray(cases[i]);
    ASSERT_FALSE(image.has_value()) << "case " << i;
    EXPECT_EQ(image.error(), "PNG çözülemedi.") << "case " << i;
  }
}

} // namespace
} // namespace lumbex
