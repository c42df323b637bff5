// The record-reading interface over text and over values, with a small record of every field kind.
#include "json/codecs.hpp"
#include "json/reader.hpp"
#include "json/record.hpp"
#include "json/writer.hpp"
#include "support/json_reader_cases.hpp"

#include <gtest/gtest.h>

namespace {

using namespace lumbex;

// A nested record that skips keys it does not know.
struct Inner {
  std::uint8_t level = 0;
  bool operator==(const Inner&) const = default;
};

// A record that refuses keys it does not know.
struct Rec {
  std::string name;
  std::uint32_t count = 0;
  bool on = false;
  std::optional<std::string> note;
  Inner inner;
  bool operator==(const Rec&) const = default;
};

json::Status fail(json::Error e) {
  return std::unexpected(std::move(e));
}

// Reads a value the way a record field of type T is read (json::default_codec).
template <class T> json::Result<T> read_as(json::Reader& r) {
  return json::default_codec<T>().read(r);
}

template <class T, class F> json::Status take(std::optional<T>& slot, std::string_view name, F&& read) {
  if (slot) return fail(json::duplicate_field(name));
  auto v = read();
  if (!v) return fail(v.error());
  slot = std::move(*v);
  return {};
}

json::Result<Inner> read_inner(json::Reader& r) {
  std::optional<std::uint8_t> level;
  json::StructForms forms;
  forms.member = [&](std::string_view key, json::Reader& v) -> json::Status {
    if (key == "level") return take(level, "level", [&] { return read_as<std::uint8_t>(v); });
    return v.skip_value();
  };
  forms.end = [&]() -> json::Status {
    if (!level) return fail(json::missing_field("level"));
    return {};
  };
  forms.array = [&](json::Items& items) -> json::Status {
    auto e = items.next();
    if (!e) return fail(e.error());
    if (!*e) return fail(json::invalid_length(0, "struct Inner with 1 element"));
    return take(level, "level", [&] { return read_as<std::uint8_t>(**e); });
  };
  if (auto st = r.read_struct("struct Inner", forms); !st) return std::unexpected(st.error());
  return Inner{*level};
}

json::Result<Rec> read_rec(json::Reader& r) {
  static constexpr std::string_view fields[] = {"name", "count", "on", "note", "inner"};
  std::optional<std::string> name;
  std::optional<std::uint32_t> count;
  std::optional<bool> on;
  std::optional<std::optional<std::string>> note;
  std::optional<Inner> inner;
  const auto read_field = [&](std::size_t i, json::Reader& v) -> json::Status {
    switch (i) {
    case 0:
      return take(name, "name", [&] { return v.read_string(); });
    case 1:
      return take(count, "count", [&] { return read_as<std::uint32_t>(v); });
    case 2:
      return take(on, "on", [&] { return v.read_bool(); });
    case 3:
      return take(note, "note", [&] { return read_as<std::optional<std::string>>(v); });
    default:
      return take(inner, "inner", [&] { return read_inner(v); });
    }
  };
  json::StructForms forms;
  forms.member = [&](std::string_view key, json::Reader& v) -> json::Status {
    for (std::size_t i = 0; i < std::size(fields); ++i)
      if (key == fields[i]) return read_field(i, v);
    return fail(json::unknown_field(key, fields));
  };
  forms.end = [&]() -> json::Status {
    if (!name) return fail(json::missing_field("name"));
    if (!count) return fail(json::missing_field("count"));
    if (!on) return fail(json::missing_field("on"));
    if (!inner) return fail(json::missing_field("inner"));
    return {};
  };
  forms.array = [&](json::Items& items) -> json::Status {
    for (std::size_t i = 0; i < std::size(fields); ++i) {
      auto e = items.next();
      if (!e) return fail(e.error());
      if (!*e) return fail(json::invalid_length(i, "struct Rec with 5 elements"));
      if (auto st = read_field(i, **e); !st) return st;
    }
    return {};
  };
  if (auto st = r.read_struct("struct Rec", forms); !st) return std::unexpected(st.error());
  return Rec{std::move(*name), *count, *on, note ? std::move(*note) : std::nullopt, *inner};
}

// The same two records described once: the table below must read the same through both readers.
constexpr auto inner_record = json::record<Inner>("Inner", json::field("level", &Inner::level));
constexpr auto rec_record = json::record<Rec>("Rec", json::field("name", &Rec::name), json::field("count", &Rec::count),
                                              json::field("on", &Rec::on), json::field("note", &Rec::note),
                                              json::field("inner", &Rec::inner, inner_record))
                                .deny_unknown();

const Rec sample{"a", 1, true, std::nullopt, Inner{2}};

using Case = test::ReaderCase;

TEST(JsonRecordReader, TextAndValueForms) {
  const Case cases[] = {
      {R"({"name":"a","count":1,"on":true,"inner":{"level":2}})", "", ""},
      {R"({"inner":[2],"on":true,"count":1,"name":"a","note":null})", "", ""},
      {R"(["a",1,true,null,{"level":2}])", "", ""},
      {" {\"n\\u0061me\" : \"a\", \"count\":1,\"on\":true,\"inner\":{\"x\":[[{}]],\"level\":2,\"y\":{\"z\":1}}}\n", "",
       ""},
      // missing field: after the closing brace
      {R"({"name":"a"})", "missing field `count` at line 1 column 12", "missing field `count`"},
      {"{\"name\":\"a\",\"count\":1,\"on\":true,\"inner\":{}  }", "missing field `level` at line 1 column 42",
       "missing field `level`"},
      {R"({"NAME":"a"})",
       "unknown field `NAME`, expected one of `name`, `count`, `on`, `note`, `inner` at line 1 column 7",
       "unknown field `NAME`, expected one of `name`, `count`, `on`, `note`, `inner`"},
      {R"({"name":"a", "nam" :1})",
       "unknown field `nam`, expected one of `name`, `count`, `on`, `note`, `inner` at line 1 column 19",
       "unknown field `nam`, expected one of `name`, `count`, `on`, `note`, `inner`"},
      // duplicate field: after the second key and the white space behind it
      {R"({"name":"a","name":"a"})", "duplicate field `name` at line 1 column 18", "-"},
      {R"({"name":"a", "name" : "b"})", "duplicate field `name` at line 1 column 20", "-"},
      // invalid type: scalars after the value, containers before their bracket
      {R"({"count":"5"})", "invalid type: string \"5\", expected u32 at line 1 column 12",
       "invalid type: string \"5\", expected u32"},
      {R"({"count":"a\"b\n"})", R"(invalid type: string "a\"b\n", expected u32 at line 1 column 17)",
       R"(invalid type: string "a\"b\n", expected u32)"},
      {R"({"on":{}})", "invalid type: map, expected a boolean at line 1 column 6",
       "invalid type: map, expected a boolean"},
      {R"({"on": [1]})", "invalid type: sequence, expected a boolean at line 1 column 7",
       "invalid type: sequence, expected a boolean"},
      {R"({"on":1})", "invalid type: integer `1`, expected a boolean at line 1 column 7",
       "invalid type: integer `1`, expected a boolean"},
      {R"({"name":null})", "invalid type: null, expected a string at line 1 column 12",
       "invalid type: null, expected a string"},
      {R"({"name":false})", "invalid type: boolean `false`, expected a string at line 1 column 13",
       "invalid type: boolean `false`, expected a string"},
      {R"({"note":5})", "invalid type: integer `5`, expected a string at line 1 column 9",
       "invalid type: integer `5`, expected a string"},
      {"{\n  \"name\": 5\n}", "invalid type: integer `5`, expected a string at line 2 column 11",
       "invalid type: integer `5`, expected a string"},
      {"5", "invalid type: integer `5`, expected struct Rec at line 1 column 1",
       "invalid type: integer `5`, expected struct Rec"},
      {R"( "x")", "invalid type: string \"x\", expected struct Rec at line 1 column 4",
       "invalid type: string \"x\", expected struct Rec"},
      // numbers for an unsigned field
      {R"({"count":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 11",
       "invalid value: integer `-1`, expected u32"},
      {R"({"count":4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 19",
       "invalid value: integer `4294967296`, expected u32"},
      {R"({"count":1.0})", "invalid type: floating point `1.0`, expected u32 at line 1 column 12",
       "invalid type: floating point `1.0`, expected u32"},
      {R"({"count":1e3})", "invalid type: floating point `1000.0`, expected u32 at line 1 column 12",
       "invalid type: floating point `1000.0`, expected u32"},
      {R"({"count":-0})", "invalid type: floating point `-0.0`, expected u32 at line 1 column 11",
       "invalid type: floating point `-0.0`, expected u32"},
      {R"({"count":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e19`, expected u32 at line 1 column 29",
       "invalid type: floating point `1.8446744073709552e19`, expected u32"},
      {R"({"inner":{"level":256}})", "invalid value: integer `256`, expected u8 at line 1 column 21",
       "invalid value: integer `256`, expected u8"},
      // array form
      {R"(["a",1])", "invalid length 2, expected struct Rec with 5 elements at line 1 column 7",
       "invalid length 2, expected struct Rec with 5 elements"},
      {R"([])", "invalid length 0, expected struct Rec with 5 elements at line 1 column 2",
       "invalid length 0, expected struct Rec with 5 elements"},
      {R"(["a",1,true,null,{"level":2},2])", "trailing characters at line 1 column 30",
       "invalid length 6, expected fewer elements in array"},
      {R"(["a",1,true,null,{"level":2},])", "trailing comma at line 1 column 30", "-"},
      {R"(["a",1,true,"n",[2,3]])", "trailing characters at line 1 column 20",
       "invalid length 2, expected fewer elements in array"},
      // the first failure in reading order decides
      {R"({"on":"x","count":"y"})", "invalid type: string \"x\", expected a boolean at line 1 column 9",
       "invalid type: string \"y\", expected u32"},
      // skipped values obey the nesting limit
      {R"({"inner":{"level":2,"x":)" + std::string(200, '['), "recursion limit exceeded at line 1 column 151", "-"},
  };
  test::run_reader_cases<Rec>(cases, sample, read_rec);
  test::run_reader_cases<Rec>(cases, sample, rec_record);
}

TEST(JsonRecordReader, UnitVariants) {
  static constexpr std::string_view kinds[] = {"USB", "Bluetooth", "Network"};
  const auto read_kind = [](json::Reader& r) { return r.read_unit_variant(kinds); };
  struct VariantCase {
    std::string text;
    std::string text_result; // index as text, or the error
    std::string value_result;
  };
  const VariantCase cases[] = {
      {R"("USB")", "0", "0"},
      {R"( {"Bluetooth" : null} )", "1", "1"},
      {R"("usb")", "unknown variant `usb`, expected one of `USB`, `Bluetooth`, `Network` at line 1 column 5",
       "unknown variant `usb`, expected one of `USB`, `Bluetooth`, `Network`"},
      {R"("Network ")", "unknown variant `Network `, expected one of `USB`, `Bluetooth`, `Network` at line 1 column 10",
       "unknown variant `Network `, expected one of `USB`, `Bluetooth`, `Network`"},
      {R"({"Bluetooth":1})", "invalid type: integer `1`, expected unit at line 1 column 14",
       "invalid type: integer `1`, expected unit"},
      {R"({"Bluetooth":[]})", "invalid type: sequence, expected unit at line 1 column 13",
       "invalid type: sequence, expected unit"},
      {"5", "expected value at line 1 column 1", "invalid type: integer `5`, expected string or map"},
      {"null", "expected value at line 1 column 1", "invalid type: null, expected string or map"},
      {"{}", "expected value at line 1 column 2", "invalid value: map, expected map with a single key"},
      {R"({"USB":null,"Network":null})", "expected value at line 1 column 11",
       "invalid value: map, expected map with a single key"},
      {R"({"usb":null})", "unknown variant `usb`, expected one of `USB`, `Bluetooth`, `Network` at line 1 column 6",
       "unknown variant `usb`, expected one of `USB`, `Bluetooth`, `Network`"},
  };
  const auto show = [](const json::Result<std::size_t>& r) { return r ? std::to_string(*r) : r.error().to_string(); };
  for (const auto& c : cases) {
    EXPECT_EQ(show(json::read_text(c.text, read_kind)), c.text_result) << c.text;
    const auto value = json::parse_value(c.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(show(json::read_from_value(*value, read_kind)), c.value_result) << c.text;
  }
}

TEST(JsonRecordReader, Maps) {
  const auto read_map = [](json::Reader& r) -> json::Result<json::Value> {
    json::Value out = json::Value::object();
    auto st = r.read_map("a map", [&](std::string_view key, json::Reader& v) -> json::Status {
      auto value = v.read_value();
      if (!value) return std::unexpected(value.error());
      out[std::string(key)] = std::move(*value);
      return {};
    });
    if (!st) return std::unexpected(st.error());
    return out;
  };
  const auto m = json::read_text(R"({"b":[1],"a":null,"b":2})", read_map);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(json::write_compact(*m), R"({"a":null,"b":2})");
  const auto seq = json::read_text(R"( [1])", read_map);
  ASSERT_FALSE(seq.has_value());
  EXPECT_EQ(seq.error().to_string(), "invalid type: sequence, expected a map at line 1 column 1");
  const auto value_seq = json::read_from_value(json::Value::array(), read_map);
  ASSERT_FALSE(value_seq.has_value());
  EXPECT_EQ(value_seq.error().to_string(), "invalid type: sequence, expected a map");
  const auto integer = json::read_from_value(json::Value(-3), [](json::Reader& r) { return r.read_string(); });
  ASSERT_FALSE(integer.has_value());
  EXPECT_EQ(integer.error().to_string(), "invalid type: integer `-3`, expected a string");
  const auto text = json::read_from_value(json::Value("a\"b"), [](json::Reader& r) { return r.read_bool(); });
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error().to_string(), R"(invalid type: string "a\"b", expected a boolean)");
}

TEST(JsonRecordReader, ScalarReadersAndVectors) {
  const auto vec = json::read_text(R"([ "a" , "b" ])", [](json::Reader& r) {
    return r.read_vector([](json::Reader& e) { return e.read_string(); });
  });
  ASSERT_TRUE(vec.has_value());
  EXPECT_EQ(*vec, (std::vector<std::string>{"a", "b"}));
  const auto not_seq = json::read_text(
      R"({"a":1})", [](json::Reader& r) { return r.read_vector([](json::Reader& e) { return e.read_string(); }); });
  ASSERT_FALSE(not_seq.has_value());
  EXPECT_EQ(not_seq.error().to_string(), "invalid type: map, expected a sequence at line 1 column 0");
  const auto bad_element = json::read_text(
      R"(["a", 1 ])", [](json::Reader& r) { return r.read_vector([](json::Reader& e) { return e.read_string(); }); });
  ASSERT_FALSE(bad_element.has_value());
  EXPECT_EQ(bad_element.error().to_string(), "invalid type: integer `1`, expected a string at line 1 column 7");

  const auto f = json::read_text("16777217", [](json::Reader& r) { return r.read_f32(); });
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(*f, 16777216.0f);
  const auto d = json::read_text("-2.5e-1", [](json::Reader& r) { return r.read_f64(); });
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(*d, -0.25);
  const auto not_number = json::read_text("\"1\"", [](json::Reader& r) { return r.read_f32(); });
  ASSERT_FALSE(not_number.has_value());
  EXPECT_EQ(not_number.error().to_string(), "invalid type: string \"1\", expected f32 at line 1 column 3");
  const auto i = json::read_text("-9223372036854775808", read_as<std::int64_t>);
  ASSERT_TRUE(i.has_value());
  EXPECT_EQ(*i, INT64_MIN);
  const auto big = json::read_text("9223372036854775808", read_as<std::int64_t>);
  ASSERT_FALSE(big.has_value());
  EXPECT_EQ(big.error().to_string(), "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19");
  const auto usize = json::read_text("-1", [](json::Reader& r) { return json::usize.read(r); });
  ASSERT_FALSE(usize.has_value());
  EXPECT_EQ(usize.error().to_string(), "invalid value: integer `-1`, expected usize at line 1 column 2");
}

} // namespace
