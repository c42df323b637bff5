/*
 * Checks the conversion between filesystem paths and UTF-8 text. path_to_strict_utf8 gives no text
 * for a name that is not Unicode. path_to_utf8 and lossy_utf8_of_native show such a name with
 * U+FFFD in place of the bad part. path_from_utf8 builds a path even from text that is not valid
 * UTF-8: on Windows the bad parts become replacement characters inside the name, elsewhere the
 * bytes themselves name the file.
 */
#include "text/path_utf8.hpp"

#include "support/not_unicode.hpp"

#include <gtest/gtest.h>

namespace lumbex::testing {
namespace {

const std::string replacement = "\xEF\xBF\xBD";
// Paths joined with operator/ get the native separator, so the expected text of the joined case is
// built with it.
const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));

TEST(PathUtf8, NamesThatAreNotUnicodeGiveNoTextButAShownOne) {
  struct Case {
    std::filesystem::path path;
    std::optional<std::string> strict;
    std::string shown;
  };
  const Case cases[] = {
      {path_from_utf8("Ayarlar/Yazıcı ğ 🐛.json"), "Ayarlar/Yazıcı ğ 🐛.json", "Ayarlar/Yazıcı ğ 🐛.json"},
      {path_from_utf8(""), "", ""},
      {not_unicode_name("ayar", ""), std::nullopt, "ayar" + replacement},
      {not_unicode_name("", "zizodu.db"), std::nullopt, replacement + "zizodu.db"},
      {path_from_utf8("kök") / not_unicode_name("a", "b") / "config.json", std::nullopt,
       not_unicode_shown("kök" + separator + "a", "b" + separator + "config.json")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(path_to_strict_utf8(c.path), c.strict);
    EXPECT_EQ(path_to_utf8(c.path), c.shown);
    // The raw native string must give the same shown text as the path itself.
    EXPECT_EQ(lossy_utf8_of_native(c.path.native()), c.shown);
  }
}

TEST(PathUtf8, TextThatIsNotUtf8StillMakesAPath) {
  // Windows names are UTF-16, so each maximal ill-formed sequence becomes one U+FFFD there;
  // elsewhere the bytes are the name as they are.
  struct Case {
    std::string text;
    std::string windows_name;
  };
  const Case cases[] = {
      {"a\xFF"
       "b",
       "a" + replacement + "b"},
      {"\xED\xA0\x80", replacement + replacement + replacement},
      {"\xC3", replacement},
      {"ok\xE2\x82", "ok" + replacement},
  };
  // A backslash separator stands here for the UTF-16 names of Windows.
  const bool utf16_names = std::filesystem::path::preferred_separator == '\\';
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    const auto path = path_from_utf8(c.text);
    if (utf16_names) {
      EXPECT_EQ(path_to_strict_utf8(path), c.windows_name);
    } else {
      EXPECT_EQ(path_to_utf8(path), c.windows_name); // shown with U+FFFD ...
      EXPECT_EQ(path_to_strict_utf8(path), std::nullopt);
      EXPECT_EQ(lossy_utf8_of_native(path.native()), c.windows_name);
      EXPECT_EQ(path.native().size(), c.text.size()); // ... but named by the bytes
    }
  }
}

TEST(PathUtf8, RoundTripsNonAsciiNames) {
  const std::string name = "Ayarlar/Yazıcı ğ 🐛.json";
  EXPECT_EQ(lumbex::path_to_utf8(lumbex::path_from_utf8(name)), name);
  // The filename splits off at "/" and keeps its non-ASCII letters and emoji.
  EXPECT_EQ(lumbex::path_to_utf8(lumbex::path_from_utf8(name).filename()), "Yazıcı ğ 🐛.json");
}

} // namespace
} // namespace lumbex::testing
