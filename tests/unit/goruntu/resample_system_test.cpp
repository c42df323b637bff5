// The resampler against the values the placement produced before it had its own: a table of
// images and target sizes (reference labels, and patterned images of odd sizes with white,
// black, barred and noisy rows) whose resampled grey values must give the recorded digests,
// byte for byte. The digests were recorded from the earlier stb_image_resize strips.
#include "printer/goruntu/png.hpp"
#include "printer/goruntu/resample.hpp"
#include "support/test_paths.hpp"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lumbex {
namespace {

// Rows of three: white rows, black rows, bars 17 pixels wide and noise (with runs of white
// and black) in a fixed pattern, from a linear congruential generator.
GreyImage patterned(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  GreyImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
  std::uint32_t state = seed;
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(y) * width;
    const std::uint32_t kind = (y / 3) % 11;
    for (std::uint32_t x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const std::uint32_t v = state >> 24;
      std::uint8_t value;
      if (kind == 0 || kind == 4 || kind == 7) {
        value = 255;
      } else if (kind == 9) {
        value = 0;
      } else if (kind == 2) {
        value = (x / 17) % 2 == 0 ? 255 : 0;
      } else {
        value = v < 120 ? 255 : v < 160 ? 0 : static_cast<std::uint8_t>(v);
      }
      row[x] = value;
    }
  }
  return image;
}

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::uint8_t b : bytes) {
    hash ^= b;
    hash *= 1099511628211ull;
  }
  return hash;
}

// The whole resampled image, put together from its strips.
std::vector<std::uint8_t> resampled(const GreyImage& source, std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> whole(static_cast<std::size_t>(width) * height);
  std::mutex lock;
  std::set<std::uint32_t> firsts;
  const bool ok =
      resample_strips(source, width, height, [&](std::uint32_t first, std::uint32_t rows, const std::uint8_t* pixels) {
        std::copy(pixels, pixels + static_cast<std::size_t>(width) * rows,
                  whole.begin() + static_cast<std::ptrdiff_t>(first) * width);
        const std::lock_guard guard(lock);
        firsts.insert(first);
      });
  EXPECT_TRUE(ok);
  EXPECT_EQ(firsts.size(), (height + strip_height - 1) / strip_height); // every strip once
  return whole;
}

TEST(ResampleStrips, SameValuesAsRecorded) {
  std::ifstream table(testing::fixture_dir() / "resample" / "digests.txt");
  ASSERT_TRUE(table.good());
  std::string line;
  int checked = 0;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string image;
    std::string source_size;
    std::string target_size;
    std::string digest;
    fields >> image >> source_size >> target_size >> digest;
    unsigned sw = 0, sh = 0, tw = 0, th = 0, seed = 0;
    ASSERT_EQ(std::sscanf(source_size.c_str(), "%ux%u", &sw, &sh), 2) << line;
    ASSERT_EQ(std::sscanf(target_size.c_str(), "%ux%u", &tw, &th), 2) << line;
    GreyImage source;
    if (std::sscanf(image.c_str(), "pattern:%u", &seed) == 1) {
      source = patterned(sw, sh, seed);
    } else {
      std::ifstream in(testing::label_dir() / image, std::ios::binary);
      const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      auto decoded = decode_png_to_gray(png);
      ASSERT_TRUE(decoded.has_value()) << line;
      source = std::move(*decoded);
    }
    ASSERT_EQ(source.width, sw) << line;
    ASSERT_EQ(source.height, sh) << line;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, fnv1a(resampled(source, tw, th)));
    EXPECT_EQ(std::string(hex), digest) << line;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

} // namespace
} // namespace lumbex
