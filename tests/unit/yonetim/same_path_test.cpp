/*
 * Checks same_registration_path on pairs of paths, each pair in both orders. Slash kind, repeated
 * or trailing separators, "." segments after the start and drive-letter case are ignored. Other
 * letter case, "..", a leading "." or separator, and extra spaces still make two paths differ.
 */
#include "yonetim/same_path.hpp"

#include <gtest/gtest.h>

namespace lumbex::testing {
namespace {

// One pair of paths and whether the two must count as the same.
struct Case {
  const char* a;
  const char* b;
  bool same;
};

TEST(SameRegistrationPath, Cases) {
  const Case cases[] = {
      {"C:\\Users\\a\\chrome.json", "C:\\Users\\a\\chrome.json", true},
      {"C:\\Users\\a\\chrome.json", "C:/Users/a/chrome.json", true},
      {"C:\\Users\\a\\chrome.json", "c:\\Users\\a\\chrome.json", true},
      {"C:\\Users\\a\\chrome.json", "C:\\users\\a\\chrome.json", false},
      {"C:\\Users\\a\\chrome.json", "C:\\Users\\a\\Chrome.json", false},
      {"C:\\Users\\\\a\\\\\\chrome.json", "C:\\Users\\a\\chrome.json", true},
      {"C:\\Users\\a\\", "C:\\Users\\a", true},
      {"C:\\Users\\.\\a\\.\\chrome.json", "C:\\Users\\a\\chrome.json", true},
      {"C:\\Users\\a\\.", "C:\\Users\\a", true},
      {".\\a", "a", false},
      {".\\a", "./a", true},
      {"C:\\Users\\..\\a", "C:\\a", false},
      {"\\a\\b", "a\\b", false},
      {"/a/b", "\\a\\b", true},
      {"D:\\a", "C:\\a", false},
      {"C:a", "c:a", true},
      {"ca", "Ca", false},
      {"C:\\a b\\x", "C:\\a  b\\x", false},
      {"", "", true},
      {"", "C:\\a", false},
      {"/home/u/.config/chrome.json", "/home/u/.config//chrome.json/", true},
  };
  // Checking both orders requires the comparison to be symmetric.
  for (const auto& c : cases) {
    EXPECT_EQ(same_registration_path(c.a, c.b), c.same) << c.a << " | " << c.b;
    EXPECT_EQ(same_registration_path(c.b, c.a), c.same) << c.b << " | " << c.a;
  }
}

} // namespace
} // namespace lumbex::testing
