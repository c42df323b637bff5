// The base64 text of an image: the standard alphabet strictly, and an empty text that is
// then no PNG.
#include "printer/goruntu/base64.hpp"

#include "printer/goruntu/png.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumbex {
namespace {

TEST(DecodeBase64Image, StrictStandardAlphabet) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case good[] = {
      {"TWFu", "Man"}, {"TWE=", "Ma"},
      {"TQ==", "M"},   {"TR==", "M"}, // the leftover bits of the last group are dropped
      {"", ""},        {"+/+/", "\xfb\xff\xbf"},
  };
  for (const auto& c : good) {
    const auto bytes = decode_base64_image(c.text);
    ASSERT_TRUE(bytes.has_value()) << c.text;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.bytes) << c.text;
  }
  for (const char* bad : {"TWF", "T===", "TQ=A", "TW=u", "TWFu\nTWFu", "TW u", "TW-u", "TW_u", "TWF\xc3", "===="}) {
    const auto bytes = decode_base64_image(bad);
    ASSERT_FALSE(bytes.has_value()) << bad;
    EXPECT_EQ(bytes.error(), "Görüntü verisi bozuk.");
  }
}

TEST(DecodeBase64Image, EmptyTextIsThenRefusedAsNotPng) {
  const auto bytes = decode_base64_image("");
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(decode_png_to_gray(*bytes).error(), "Görüntü PNG değil veya çok büyük.");
}

} // namespace
} // namespace lumbex
