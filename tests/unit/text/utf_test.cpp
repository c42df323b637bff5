/*
 * Checks the UTF-8 and UTF-16 helpers. is_valid_utf8 refuses overlong forms, encoded surrogates,
 * values above U+10FFFF, truncated sequences and lone continuation bytes, but accepts an embedded
 * NUL. utf8_to_utf16z always appends one zero unit, even for empty text. Bad input in either
 * direction turns into U+FFFD instead of failing.
 */
#include "text/utf.hpp"

#include <gtest/gtest.h>

namespace {

using lumbex::is_valid_utf8;
using lumbex::make_valid_utf8;
using lumbex::utf16_to_utf8;
using lumbex::utf8_to_utf16z;

TEST(Utf, ValidityTable) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"Yazıcı ğüşöç – 🐛", true},
      {"\xC0\xAF", false},            // overlong "/"
      {"\xE0\x80\xAF", false},        // overlong three-byte form
      {"\xED\xA0\x80", false},        // encoded surrogate
      {"\xF4\x90\x80\x80", false},    // above U+10FFFF
      {"\xE2\x82", false},            // truncated
      {"\x80", false},                // lone continuation byte
      {std::string("a\0b", 3), true}, // NUL is a character like any other
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

TEST(Utf, RoundTripWithTerminatingNul) {
  const std::string text = "Lumbex Deroro – Türkçe 🐛";
  const auto wide = utf8_to_utf16z(text);
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(wide.back(), u'\0');
  // The terminator is cut off before comparing, so the text itself must survive the round trip
  // unchanged.
  EXPECT_EQ(std::u16string_view(wide).substr(0, wide.size() - 1), u"Lumbex Deroro – Türkçe 🐛");
  EXPECT_EQ(utf16_to_utf8(std::u16string_view(wide).substr(0, wide.size() - 1)), text);
  EXPECT_EQ(utf8_to_utf16z(""), std::u16string(1, u'\0'));
}

TEST(Utf, UnpairedSurrogatesAndBadBytesBecomeReplacementCharacters) {
  const char16_t lone_high[] = {u'a', 0xD800, u'b'};
  const char16_t lone_low[] = {0xDC00};
  EXPECT_EQ(utf16_to_utf8(std::u16string_view(lone_high, 3)), "a\xEF\xBF\xBD"
                                                              "b");
  EXPECT_EQ(utf16_to_utf8(std::u16string_view(lone_low, 1)), "\xEF\xBF\xBD");
  // The truncated sequence becomes a single replacement character and the byte after it is kept.
  EXPECT_EQ(make_valid_utf8("a\xE2\x82z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(utf8_to_utf16z("\xFF"), (std::u16string{0xFFFD, 0}));
}

} // namespace
