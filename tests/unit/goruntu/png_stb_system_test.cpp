// The row-by-row PNG decoder against the image library's whole-image decode followed by the
// grey conversion it replaces: the same grey image, byte for byte, on every fixture (all colour
// types, bit depths, tRNS forms, filter types, interlaced and not) and on the reference labels.
#include "printer/goruntu/png.hpp"
#include "support/test_paths.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace lumbex {
namespace {

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// The grey image as the library decode gave it: 8-bit grey and alpha for the grey colour
// types, else 8-bit RGBA, then luma blended over white.
GreyImage decode_with_library(const std::vector<std::uint8_t>& png) {
  const bool grey = png[25] == 0 || png[25] == 4;
  int width = 0;
  int height = 0;
  int channels = 0;
  std::unique_ptr<stbi_uc, StbFree> pixels(
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &channels, grey ? 2 : 4));
  GreyImage image;
  if (!pixels) return image;
  image.width = static_cast<std::uint32_t>(width);
  image.height = static_cast<std::uint32_t>(height);
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const stbi_uc* p = pixels.get();
  for (std::size_t i = 0; i < count; ++i, p += grey ? 2 : 4) {
    const std::uint32_t luma = grey ? p[0] : (299u * p[0] + 587u * p[1] + 114u * p[2]) / 1000u;
    const std::uint32_t alpha = grey ? p[1] : p[3];
    image.pixels.push_back(static_cast<std::uint8_t>((luma * alpha + (255 - alpha) * 255) / 255));
  }
  return image;
}

TEST(DecodePngToGray, SameGreyImageAsTheLibraryDecode) {
  std::vector<std::filesystem::path> files;
  for (const auto& dir :
       {testing::fixture_dir() / "png", testing::fixture_dir() / "png" / "mixed", testing::label_dir()}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().extension() == ".png") files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 90u);
  std::size_t compared = 0;
  for (const auto& file : files) {
    const auto png = read_bytes(file);
    const auto ours = decode_png_to_gray(png);
    if (!ours) continue; // the fixtures of refused files; their messages are tested on their own
    const GreyImage library = decode_with_library(png);
    ASSERT_EQ(library.width, ours->width) << file;
    ASSERT_EQ(library.height, ours->height) << file;
    const auto& a = library.pixels;
    const auto& b = ours->pixels;
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(diff.first == a.end() && diff.second == b.end())
        << file << ": first difference at pixel " << (diff.first - a.begin());
    ++compared;
  }
  EXPECT_GE(compared, 90u);
}

} // namespace
} // namespace lumbex
