#include "json/reader.hpp"
#include "json/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace lumbex;

struct SyntaxCase {
  std::string text;
  std::string error; // with position
};

TEST(JsonReaderSyntax, ErrorsAndPositions) {
  const SyntaxCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"{} x", "trailing characters at line 1 column 4"},
      {"{}\n\n x", "trailing characters at line 3 column 2"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {R"({"a":1,})", "trailing comma at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1\n\"b\":2}", "expected `,` or `}` at line 2 column 1"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {R"({"a":)", "EOF while parsing a value at line 1 column 5"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"trux", "expected ident at line 1 column 4"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"\n\n  x", "expected value at line 3 column 3"},
      {"+1", "expected value at line 1 column 1"},
      {".5", "expected value at line 1 column 1"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"}, // a byte-order mark is no white space
      {"01", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+x", "invalid number at line 1 column 4"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-x", "invalid number at line 1 column 2"},
      {"1e400", "number out of range at line 1 column 5"},
      {"[-1e309]", "number out of range at line 1 column 7"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {R"("\x")", "invalid escape at line 1 column 3"},
      {R"("\u12G4")", "invalid escape at line 1 column 7"},
      {R"("\u12)", "EOF while parsing a string at line 1 column 5"},
      {R"("\udc00")", "lone leading surrogate in hex escape at line 1 column 7"},
      {R"("\ud800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
      {R"("\ud800")", "unexpected end of hex escape at line 1 column 8"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
      {"{\"k\":\"\xC3\x28\"}", "invalid unicode code point at line 1 column 9"},
      {"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 5"}, // an encoded surrogate
  };
  for (const auto& c : cases) {
    const auto v = json::parse_value(c.text);
    ASSERT_FALSE(v.has_value()) << testing::PrintToString(c.text);
    EXPECT_EQ(v.error().to_string(), c.error) << testing::PrintToString(c.text);
  }
}

TEST(JsonReaderSyntax, NestingLimit) {
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(json::parse_value(nested(128)).has_value());
  const auto deep = json::parse_value(nested(129));
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error().to_string(), "recursion limit exceeded at line 1 column 129");
  // A mebibyte of opening brackets is refused, not a crash.
  const auto huge = json::parse_value(std::string(1 << 20, '['));
  ASSERT_FALSE(huge.has_value());
  EXPECT_EQ(huge.error().to_string(), "recursion limit exceeded at line 1 column 129");
  const auto objects = json::parse_value(std::string(1 << 20, '{'));
  ASSERT_FALSE(objects.has_value());
  EXPECT_EQ(objects.error().message, "key must be a string");
  std::string members;
  for (int i = 0; i < 200; ++i)
    members += "{\"a\":";
  const auto deep_members = json::parse_value(members);
  ASSERT_FALSE(deep_members.has_value());
  EXPECT_EQ(deep_members.error().to_string(), "recursion limit exceeded at line 1 column 641");
}

TEST(JsonReaderSyntax, ValuesKeepNumberClasses) {
  const auto v = json::parse_value(
      "[1,-1,1.0,-0,0,1e2,18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809]");
  ASSERT_TRUE(v.has_value()) << v.error().to_string();
  const auto& a = *v;
  EXPECT_TRUE(a[0].is_number_unsigned());
  EXPECT_TRUE(a[1].is_number_integer() && !a[1].is_number_unsigned());
  EXPECT_TRUE(a[2].is_number_float());
  EXPECT_TRUE(a[3].is_number_float());
  EXPECT_TRUE(std::signbit(a[3].get<double>()));
  EXPECT_TRUE(a[4].is_number_unsigned());
  EXPECT_TRUE(a[5].is_number_float());
  EXPECT_EQ(a[6].get<std::uint64_t>(), 18446744073709551615u);
  EXPECT_TRUE(a[7].is_number_float());
  EXPECT_EQ(a[8].get<std::int64_t>(), INT64_MIN);
  EXPECT_TRUE(a[9].is_number_float());
  EXPECT_EQ(json::write_compact(a), "[1,-1,1.0,-0.0,0,100.0,18446744073709551615,1.8446744073709552e19,"
                                    "-9223372036854775808,-9.223372036854776e18]");
  const auto tiny = json::parse_value("[1e-400,-1e-400]");
  ASSERT_TRUE(tiny.has_value());
  EXPECT_EQ(json::write_compact(*tiny), "[0.0,-0.0]");
}

TEST(JsonReaderSyntax, ObjectsSortKeysAndKeepLastValue) {
  const auto v = json::parse_value(R"( {"b":1, "a":{"y":[],"x":null}, "b":"last", "\u00e7":true, "B":0} )");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(json::write_compact(*v), R"({"B":0,"a":{"x":null,"y":[]},"b":"last","ç":true})");
}

TEST(JsonReaderSyntax, StringEscapesDecode) {
  const auto v = json::parse_value(R"(["\"\\\/\b\f\n\r\t", "\u00e7\u0131", "\ud83d\udc1b", "\u0000"])");
  ASSERT_TRUE(v.has_value()) << v.error().to_string();
  EXPECT_EQ((*v)[0].get<std::string>(), "\"\\/\b\f\n\r\t");
  EXPECT_EQ((*v)[1].get<std::string>(), "çı");
  EXPECT_EQ((*v)[2].get<std::string>(), "🐛");
  EXPECT_EQ((*v)[3].get<std::string>(), std::string(1, '\0'));
}

} // namespace
