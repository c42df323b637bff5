#include "json/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace lumbex;

TEST(JsonWriter, StringEscapes) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"a\"b", R"("a\"b")"},
      {"a\\b", R"("a\\b")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x0b\x1b", R"("\u000b\u001b")"},
      {"/ \x7f", "\"/ \x7f\""},                     // slash and DEL unescaped
      {"Yazıcı ğüşöç – 🐛", "\"Yazıcı ğüşöç – 🐛\""}, // UTF-8 as it is
      {"name\twith tab", R"("name\twith tab")"},
  };
  for (const auto& c : cases) {
    std::string out = "[";
    json::write_string(out, c.text);
    EXPECT_EQ(out, "[" + c.json) << testing::PrintToString(c.text); // appended to what is there
  }
}

TEST(JsonWriter, DoubleShortestText) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {10.0, "10.0"},
      {1000.0, "1000.0"},
      {0.1, "0.1"},
      {12.5, "12.5"},
      {-2.25, "-2.25"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1.8446744073709552e19, "1.8446744073709552e19"},
      {123456789012.5, "123456789012.5"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(json::format_f64(c.value), c.text) << c.text;
  EXPECT_EQ(json::format_f64(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(json::format_f64(std::nan("")), "null");
}

TEST(JsonWriter, FloatShortestText) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {20.0f, "20.0"},
      {2000.0f, "2000.0"},
      {10.0f, "10.0"},
      {2.5f, "2.5"},
      {12.5f, "12.5"},
      {0.001f, "0.001"},
      {0.000001f, "0.000001"},
      {1e-7f, "1e-7"},
      {1.5e-7f, "1.5e-7"},
      {0.1f, "0.1"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e13"},
      {3.4028235e38f, "3.4028235e38"},
      {16777216.0f, "16777216.0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(json::format_f32(c.value), c.text) << c.text;
  // Every float reads back as itself.
  for (float f : {0.3f, 1.0f / 3.0f, 7.9921875f, 384.0f / 203.0f}) {
    EXPECT_EQ(std::stof(json::format_f32(f)), f);
  }
}

TEST(JsonWriter, ValuesSortKeysByBytes) {
  json::Value v = json::Value::object();
  v["b"] = json::Value::array();
  v["a"] = json::Value::object();
  v["B"] = std::uint64_t{1};
  v["ç"] = std::int64_t{-2};
  v["z"] = 1.5;
  v["n"] = nullptr;
  v["t"] = true;
  v["s"] = "x\"y";
  v["arr"] = json::Value::array({std::uint64_t{1}, json::Value::object({{"k", "v"}}), json::Value::array()});
  EXPECT_EQ(json::write_compact(v),
            R"({"B":1,"a":{},"arr":[1,{"k":"v"},[]],"b":[],"n":null,"s":"x\"y","t":true,"z":1.5,"ç":-2})");
  EXPECT_EQ(json::write_pretty(v), "{\n"
                                   "  \"B\": 1,\n"
                                   "  \"a\": {},\n"
                                   "  \"arr\": [\n"
                                   "    1,\n"
                                   "    {\n"
                                   "      \"k\": \"v\"\n"
                                   "    },\n"
                                   "    []\n"
                                   "  ],\n"
                                   "  \"b\": [],\n"
                                   "  \"n\": null,\n"
                                   "  \"s\": \"x\\\"y\",\n"
                                   "  \"t\": true,\n"
                                   "  \"z\": 1.5,\n"
                                   "  \"ç\": -2\n"
                                   "}");
  EXPECT_EQ(json::write_pretty(json::Value::array()), "[]");
  EXPECT_EQ(json::write_compact(json::Value("a\x01")), R"("a\u0001")");
}

TEST(JsonWriter, InvalidUtf8DoesNotThrow) {
  EXPECT_EQ(json::write_compact(json::Value(std::string("\xff"))), "\"\xff\"");
}

// A record writer keeps its declared order in text and gives sorted keys as a value.
void write_sample(json::Writer& w) {
  w.begin_object();
  w.key("zeta");
  w.unsigned_number(1);
  w.key("alpha");
  w.begin_array();
  w.string("x");
  w.null();
  w.end_array();
  w.key("mid");
  w.begin_object();
  w.end_object();
  w.key("f");
  w.f32(0.5f);
  w.key("neg");
  w.signed_number(-7);
  w.end_object();
}

TEST(JsonWriter, RecordWriterForms) {
  EXPECT_EQ(json::to_text(json::Style::compact, write_sample),
            R"({"zeta":1,"alpha":["x",null],"mid":{},"f":0.5,"neg":-7})");
  EXPECT_EQ(json::to_text(json::Style::pretty, write_sample), "{\n"
                                                              "  \"zeta\": 1,\n"
                                                              "  \"alpha\": [\n"
                                                              "    \"x\",\n"
                                                              "    null\n"
                                                              "  ],\n"
                                                              "  \"mid\": {},\n"
                                                              "  \"f\": 0.5,\n"
                                                              "  \"neg\": -7\n"
                                                              "}");
  const json::Value v = json::to_value(write_sample);
  EXPECT_EQ(json::write_compact(v), R"({"alpha":["x",null],"f":0.5,"mid":{},"neg":-7,"zeta":1})");
  EXPECT_TRUE(v["zeta"].is_number_unsigned());
  EXPECT_TRUE(v["neg"].is_number_integer());
}

} // namespace
