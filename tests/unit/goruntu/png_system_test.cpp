/*
 * Tests the PNG-to-grey decoder three ways: against fixture files with known grey values, against
 * data that must be refused with a given message, and at its size limits. Fixtures are read from
 * disk through read_bytes and fixture. padded_to builds a valid file of an exact byte size. One
 * test decodes every file with decode_png_rows twice, with a third argument of 0 and of the
 * largest size_t, and the two results must match.
 */
#include "printer/goruntu/png.hpp"

#include "built_png.hpp"
#include "printer/goruntu/png_decoder.hpp"
#include "support/test_paths.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace lumbex {
namespace {

using testing::Bytes;
using testing::refused_cases;
using testing::tolerated_cases;

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty vector, which
// every decode refuses.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> fixture(const char* name) {
  return read_bytes(testing::fixture_dir() / "png" / name);
}

struct GreyCase {
  const char* file;
  std::uint32_t width;
  std::uint32_t height;
  std::vector<std::uint8_t> grey;
};

// Every colour type and bit depth, decoded to grey over white:
// luma = (299 R + 587 G + 114 B) / 1000, grey = (luma A + (255 - A) 255) / 255.
TEST(DecodePngToGray, EveryColourTypeAndDepth) {
  // Worked case for the last rgba8 pixel, (100,150,200) at alpha 200: luma = (29900 + 88050 +
  // 22800) / 1000 = 140, and grey = (140 × 200 + 55 × 255) / 255 = 42025 / 255 = 164 after integer
  // division.
  const GreyCase cases[] = {
      // black, clear, black at alpha 128, red, green, blue, white, (100,150,200) at alpha 200
      {"rgba8.png", 8, 1, {0, 255, 127, 76, 149, 29, 255, 164}},
      {"rgba16.png", 8, 1, {0, 255, 127, 76, 149, 29, 255, 164}},
      {"rgb8.png", 4, 1, {76, 149, 29, 18}},
      {"rgb8_trns.png", 4, 1, {76, 149, 255, 18}},
      {"rgb16.png", 4, 1, {76, 149, 29, 18}},
      {"grey8.png", 4, 1, {0, 127, 128, 255}},
      {"grey8_trns.png", 4, 1, {255, 127, 128, 255}},
      {"grey16.png", 4, 1, {0, 127, 128, 255}},
      {"grey1.png", 4, 1, {255, 0, 255, 0}},
      {"grey2.png", 4, 1, {0, 85, 170, 255}},
      {"grey4.png", 4, 1, {0, 85, 170, 255}},
      {"greyalpha8.png", 4, 1, {0, 255, 127, 233}},
      {"greyalpha16.png", 4, 1, {0, 255, 127, 233}},
      {"palette8.png", 4, 1, {76, 149, 29, 0}},
      {"palette8_trns.png", 4, 1, {76, 149, 255, 127}},
      {"palette1.png", 4, 1, {0, 255, 0, 0}},
      {"palette2.png", 4, 1, {0, 29, 149, 76}},
      {"palette4.png", 4, 1, {149, 255, 29, 0}},
      {"rgba8_adam7.png", 3, 3, {5, 15, 25, 35, 255, 55, 65, 75, 85}},
  };
  for (const auto& c : cases) {
    const auto image = decode_png_to_gray(fixture(c.file));
    ASSERT_TRUE(image.has_value()) << c.file << ": " << image.error();
    EXPECT_EQ(image->width, c.width) << c.file;
    EXPECT_EQ(image->height, c.height) << c.file;
    EXPECT_EQ(image->pixels, c.grey) << c.file;
  }
}

TEST(DecodePngToGray, RefusesBadDataWithItsMessage) {
  struct Case {
    std::vector<std::uint8_t> data;
    const char* message;
  };
  // Changing byte 1 breaks the eight-byte PNG signature, so the file gets the same message as
  // empty or short input.
  auto not_png = fixture("grey8.png");
  not_png[1] = 'Q';
  // Seven signature bytes are too short to be a PNG. The full eight bytes with nothing after them
  // pass the signature check and fail later, with the decoding message.
  const Case cases[] = {
      {{}, "Görüntü PNG değil veya çok büyük."},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, "Görüntü PNG değil veya çok büyük."},
      {not_png, "Görüntü PNG değil veya çok büyük."},
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "PNG çözülemedi."},
      {fixture("truncated.png"), "PNG çözülemedi."},
      {fixture("grey_4001x1.png"), "Görüntü boyutu geçersiz."},
      {fixture("grey_1x4001.png"), "Görüntü boyutu geçersiz."},
      // Declares 100000 x 100000 RGBA: refused from its header, before anything is decoded.
      {fixture("declares_huge.png"), "Görüntü boyutu geçersiz."},
  };
  for (const auto& c : cases) {
    const auto image = decode_png_to_gray(c.data);
    ASSERT_FALSE(image.has_value()) << c.message;
    EXPECT_EQ(image.error(), c.message);
  }
}

// The image data is inflated in one piece where memory allows and streamed otherwise: both ways
// must give the same grey image, or the same refusal, for every fixture file (all colour types,
// depths, filters, interlacing, the reference labels, the largest image) and for the damaged,
// misordered, truncated and trailing-data files above.
TEST(DecodePngRows, WholeAndStreamedInflateAgree) {
  std::vector<std::pair<std::string, Bytes>> files;
  for (const auto& dir :
       {testing::fixture_dir() / "png", testing::fixture_dir() / "png" / "mixed", testing::label_dir()}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() == ".png")
        files.emplace_back(entry.path().filename().string(), read_bytes(entry.path()));
    }
  }
  // Built cases are named by a running index so each one can be told apart in failure output.
  for (const Bytes& b : tolerated_cases())
    files.emplace_back("tolerated " + std::to_string(files.size()), b);
  for (const Bytes& b : refused_cases())
    files.emplace_back("refused " + std::to_string(files.size()), b);
  ASSERT_GT(files.size(), 100u);
  std::size_t decoded = 0;
  for (const auto& [name, png] : files) {
    const auto streamed = decode_png_rows(png, 4000, 0);
    const auto whole = decode_png_rows(png, 4000, std::numeric_limits<std::size_t>::max());
    // Both calls must succeed or fail together. On failure they must also give the same error
    // text, so neither path refuses a file the other accepts.
    ASSERT_EQ(whole.has_value(), streamed.has_value()) << name;
    if (streamed) {
      EXPECT_EQ(whole->width, streamed->width) << name;
      EXPECT_EQ(whole->height, streamed->height) << name;
      EXPECT_TRUE(whole->pixels == streamed->pixels) << name;
      ++decoded;
    } else {
      EXPECT_EQ(whole.error(), streamed.error()) << name;
    }
  }
  EXPECT_GT(decoded, 50u);
}

TEST(DecodePngToGray, LargestSizesAreAccepted) {
  const auto square = decode_png_to_gray(fixture("grey_4000x4000.png"));
  ASSERT_TRUE(square.has_value()) << square.error();
  EXPECT_EQ(square->width, 4000u);
  EXPECT_EQ(square->height, 4000u);
  // Checking the last of the 16,000,000 pixels shows that every row was filled, not just the
  // header sizes.
  EXPECT_EQ(square->pixels[4000u * 4000u - 1], 255);
}

// A valid file grown with an ancillary chunk before IEND to exactly the given size.
std::vector<std::uint8_t> padded_to(std::vector<std::uint8_t> png, std::size_t size) {
  // An IEND chunk with no data is 12 bytes (length, type, CRC), so the new chunk goes right before
  // it. The new chunk's own length, type and CRC take 12 more bytes, so data = size − original
  // size − 12.
  const std::size_t iend = png.size() - 12;
  const std::size_t data = size - png.size() - 12;
  // The data length is stored big-endian, as PNG chunk lengths are. The lowercase first letter of
  // the type marks the chunk as ancillary, so the decoder may skip it.
  std::vector<std::uint8_t> chunk{static_cast<std::uint8_t>(data >> 24),
                                  static_cast<std::uint8_t>(data >> 16),
                                  static_cast<std::uint8_t>(data >> 8),
                                  static_cast<std::uint8_t>(data),
                                  'p',
                                  'a',
                                  'D',
                                  'x'};
  // Adds the data bytes and the four CRC bytes, all zero.
  chunk.resize(chunk.size() + data + 4, 0);
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(iend), chunk.begin(), chunk.end());
  return png;
}

// 2097152 is 2 × 1024 × 1024. A file of exactly that size decodes, and one byte more is refused
// with the not-PNG-or-too-large message.
TEST(DecodePngToGray, TwoMebibytesIsTheLimit) {
  const auto at_limit = padded_to(fixture("grey8.png"), 2097152);
  ASSERT_EQ(at_limit.size(), 2097152u);
  EXPECT_TRUE(decode_png_to_gray(at_limit).has_value());
  const auto beyond = padded_to(fixture("grey8.png"), 2097153);
  EXPECT_EQ(decode_png_to_gray(beyond).error(), "Görüntü PNG değil veya çok büyük.");
}

} // namespace
} // namespace lumbex
