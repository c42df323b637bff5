#pragma once
#include "json/reader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumbex::test {

// One input read by a record reader from text and, parsed into a value first, from that value.
struct ReaderCase {
  std::string text;
  std::string text_error;  // "" when the text reads
  std::string value_error; // "" when the value reads, "-" when the case has no value form
};

// Runs the cases; every successful read must give `expected`.
template <class T, class Read> void run_reader_cases(std::span<const ReaderCase> cases, const T& expected, Read read) {
  for (const auto& c : cases) {
    const auto from_text = json::read_text(c.text, read);
    if (c.text_error.empty()) {
      EXPECT_TRUE(from_text.has_value()) << c.text << "\n -> " << from_text.error().to_string();
      if (from_text) {
        EXPECT_TRUE(*from_text == expected) << c.text;
      }
    } else {
      EXPECT_FALSE(from_text.has_value()) << c.text;
      if (!from_text) {
        EXPECT_EQ(from_text.error().to_string(), c.text_error) << c.text;
      }
    }
    if (c.value_error == "-") continue;
    const auto value = json::parse_value(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    const auto from_value = json::read_from_value(*value, read);
    if (c.value_error.empty()) {
      EXPECT_TRUE(from_value.has_value()) << c.text << "\n -> " << from_value.error().to_string();
      if (from_value) {
        EXPECT_TRUE(*from_value == expected) << c.text;
      }
    } else {
      EXPECT_FALSE(from_value.has_value()) << c.text;
      if (!from_value) {
        EXPECT_EQ(from_value.error().message, c.value_error) << c.text;
        EXPECT_FALSE(from_value.error().position.has_value()) << c.text;
      }
    }
  }
}

} // namespace lumbex::test
