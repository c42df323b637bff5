// An environment value as messages show it.
#include "platform/env_display.hpp"

#include "text/path_utf8.hpp"

#include <gtest/gtest.h>

namespace lumbex {
namespace {

TEST(EnvValueDisplay, QuotesAndEscapes) {
  platform::EnvValue value;
  value.path = path_from_utf8("a\"b\\c\nç\t\x01");
  EXPECT_EQ(platform::env_value_display(value), "\"a\\\"b\\\\c\\nç\\t\\u{1}\"");
}

} // namespace
} // namespace lumbex
