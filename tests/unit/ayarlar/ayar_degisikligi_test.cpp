// Reading the settings change request: both forms with any values, and the reader's refusals.
#include "ayarlar/ayar_degisikligi.hpp"

#include "json/writer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumbex {
namespace {

// Reading the change request: the reader's message with its position.
struct ParseCase {
  const char* name;
  std::string text;
  std::string error;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class ChangeRequestText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ChangeRequestText, IsRefusedWithTheReadersText) {
  auto change = parse_ayar_degisikligi(GetParam().text);
  ASSERT_FALSE(change);
  EXPECT_EQ(change.error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeRequestText,
    ::testing::Values(
        ParseCase{"unknown_key", R"({"revizyon":"a","alanlar":{},"x":1})",
                  "unknown field `x`, expected `revizyon` or `alanlar` at line 1 column 32"},
        ParseCase{"duplicate", R"({"revizyon":"a","revizyon":"b","alanlar":{}})",
                  "duplicate field `revizyon` at line 1 column 26"},
        ParseCase{"missing_revizyon", R"({"alanlar":{}})", "missing field `revizyon` at line 1 column 14"},
        ParseCase{"missing_alanlar", R"({"revizyon":"a"})", "missing field `alanlar` at line 1 column 16"},
        ParseCase{"short_array", R"(["a"])",
                  "invalid length 1, expected struct AyarDegisikligi with 2 elements at line 1 column 5"},
        ParseCase{"number", "5", "invalid type: integer `5`, expected struct AyarDegisikligi at line 1 column 1"},
        ParseCase{"revizyon_not_text", R"({"revizyon":5,"alanlar":{}})",
                  "invalid type: integer `5`, expected a string at line 1 column 13"},
        ParseCase{"alanlar_array", R"({"revizyon":"a","alanlar":[]})",
                  "invalid type: sequence, expected a map at line 1 column 26"},
        ParseCase{"empty", "", "EOF while parsing a value at line 1 column 0"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ChangeRequest, ReadsBothFormsWithAnyValues) {
  auto object = parse_ayar_degisikligi(R"( {"alanlar":{"b":[1,{"x":null}],"a":1,"a":2},"revizyon":"r"} )");
  ASSERT_TRUE(object) << object.error();
  EXPECT_EQ(object->revizyon, "r");
  EXPECT_EQ(json::write_compact(object->alanlar), R"({"a":2,"b":[1,{"x":null}]})");
  auto array = parse_ayar_degisikligi(R"(["r",{"a":2,"b":[1,{"x":null}]}])");
  ASSERT_TRUE(array) << array.error();
  EXPECT_EQ(array->alanlar, object->alanlar);
}

// Nesting of any depth ends in an error, never in a stack overflow.
TEST(ChangeRequest, DeepNestingIsRefusedByTheReader) {
  const std::size_t depth = 200000;
  const std::string text = "{\"revizyon\":\"r\",\"alanlar\":{\"custom_commands\":" + std::string(depth, '[') +
                           std::string(depth, ']') + "}}";
  auto change = parse_ayar_degisikligi(text);
  ASSERT_FALSE(change);
  EXPECT_TRUE(change.error().starts_with("recursion limit exceeded at line 1 column ")) << change.error();
}

} // namespace
} // namespace lumbex
