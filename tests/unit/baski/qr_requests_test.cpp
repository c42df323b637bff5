/*
 * Checks the two ways request text is read. The lenient readers accept any text: they take a JSON
 * object's fields where those have the right type, and otherwise treat the whole text as data. The
 * strict reader of layout parameters returns either all six fields or an error message with a line
 * and column. The last test pins the order in which the label places the six layout fields.
 */
#include "baski/layout_parameters.hpp"
#include "baski/qr_print_request.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumbex {
namespace {

// Text that is not exactly one JSON object, leading blanks included, becomes the data whole with
// every default; inside an object, a missing or non-string data also leaves the whole text as data
// while the other fields are still read.
TEST(ParseQrPrintRequest, LenientReading) {
  struct Case {
    std::string text;
    QrPrintRequest expected;
  };
  const std::string no_data = R"({"size":6})";
  // Numbers beyond a byte keep their low byte, so size 300 gives 44 and model 258 gives 2;
  // negative, fractional or exponent-written numbers and strings leave the default, and
  // error_correction takes the first character, Ç as one code point, falling back to L when it is
  // empty or not a string.
  const Case cases[] = {
      {"ABC", {"ABC", 2, 4, U'L', 1}},
      {"", {"", 2, 4, U'L', 1}},
      {R"( {"data":"x"})", {R"( {"data":"x"})", 2, 4, U'L', 1}}, // a leading blank: not an object
      {R"({"data":"x")", {R"({"data":"x")", 2, 4, U'L', 1}},     // cut short
      {R"({"data":"x"} y)", {R"({"data":"x"} y)", 2, 4, U'L', 1}},
      {no_data, {no_data, 2, 6, U'L', 1}},
      {R"({"data":5,"model":1})", {R"({"data":5,"model":1})", 1, 4, U'L', 1}},
      {R"({"data":"","size":300,"alignment":48,"model":258})", {"", 2, 44, U'L', 48}},
      {R"({"data":"q","size":-1,"alignment":1.0,"model":"3"})", {"q", 2, 4, U'L', 1}},
      {R"({"data":"q","size":null,"alignment":2e0,"error_correction":"hq"})", {"q", 2, 4, U'h', 1}},
      {R"({"data":"q","error_correction":""})", {"q", 2, 4, U'L', 1}},
      {R"({"data":"q","error_correction":"Çx","extra":[1]})", {"q", 2, 4, U'Ç', 1}},
      {R"({"data":"q","error_correction":7})", {"q", 2, 4, U'L', 1}},
  };
  // Each failure is streamed with its input text so the failing case can be told apart.
  for (const Case& c : cases)
    EXPECT_EQ(parse_qr_print_request(c.text), c.expected) << c.text;
}

// A default LayoutParameters with one field, chosen by member pointer, replaced.
LayoutParameters with(std::string LayoutParameters::*field, std::string value) {
  LayoutParameters p;
  p.*field = std::move(value);
  return p;
}

// Non-object text fills only qr_data_sol; non-string values and unknown keys are skipped, and a
// repeated key keeps its last value.
TEST(ParseLabelLayout, LenientReading) {
  struct Case {
    std::string data;
    LayoutParameters expected;
  };
  // A qr_data_sol given as a number keeps its default, while an empty ust_baslik is still taken.
  LayoutParameters left_default_title_empty;
  left_default_title_empty.ust_baslik = "";
  LayoutParameters all_given{"a", "b", "c", "d", "e", "f"};
  const Case cases[] = {
      {"12345", with(&LayoutParameters::qr_data_sol, "12345")},
      {"", with(&LayoutParameters::qr_data_sol, "")},
      {"{}", LayoutParameters{}},
      {R"( {"qr_data_sol":"x"})", with(&LayoutParameters::qr_data_sol, R"( {"qr_data_sol":"x"})")},
      {R"({"qr_data_sol":"x")", with(&LayoutParameters::qr_data_sol, R"({"qr_data_sol":"x")")},
      {R"({"qr_data_sol":123,"ust_baslik":""})", left_default_title_empty},
      {R"({"qr_data_sag":null,"orta_ust":["x"],"orta_alt":{},"alt_telefon":true,"other":1})", LayoutParameters{}},
      {R"({"ust_baslik":"a","orta_ust":"b","orta_alt":"c","qr_data_sol":"d","qr_data_sag":"e","alt_telefon":"f"})",
       all_given},
      {R"({"qr_data_sag":"1","qr_data_sag":"2"})", with(&LayoutParameters::qr_data_sag, "2")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parse_label_layout(c.data), c.expected) << c.data;
}

// Strict reading accepts surrounding whitespace, the six values as an array in declaration order,
// and unknown fields with nested values, which it skips. A missing field is reported as the first
// absent one in declaration order. Columns point at the character where reading stopped, so the
// trailing x after the 102-character object is at column 103, and empty text gives column 0.
TEST(DeserializeLayoutParameters, StrictReading) {
  struct Case {
    std::string text;
    std::string error; // empty: reads as `expected`
    LayoutParameters expected{};
  };
  const LayoutParameters a_to_f{"a", "b", "c", "d", "e", "f"};
  const std::string full =
      R"({"ust_baslik":"a","orta_ust":"b","orta_alt":"c","qr_data_sol":"d","qr_data_sag":"e","alt_telefon":"f"})";
  const Case cases[] = {
      {full, "", a_to_f},
      {" \t\r\n" + full + "\n ", "", a_to_f},
      {R"(["a","b","c","d","e","f"])", "", a_to_f},
      {R"({"x":[1,{"y":2}],"ust_baslik":"a","orta_ust":"b","orta_alt":"c","qr_data_sol":"d","qr_data_sag":"e","alt_telefon":"f"})",
       "", a_to_f},
      {R"({"ust_baslik":"a"})", "missing field `orta_ust` at line 1 column 18"},
      {R"({"alt_telefon":"f"})", "missing field `ust_baslik` at line 1 column 19"},
      {R"({"ust_baslik":"a","ust_baslik":"b"})", "duplicate field `ust_baslik` at line 1 column 30"},
      {R"({"ust_baslik":1})", "invalid type: integer `1`, expected a string at line 1 column 15"},
      {R"(["a","b"])", "invalid length 2, expected struct LayoutParameters with 6 elements at line 1 column 9"},
      {R"(["a","b","c","d","e","f","g"])", "trailing characters at line 1 column 26"},
      {full + "x", "trailing characters at line 1 column 103"},
      {"12345", "invalid type: integer `12345`, expected struct LayoutParameters at line 1 column 5"},
      {"\"x\"", "invalid type: string \"x\", expected struct LayoutParameters at line 1 column 3"},
      {"", "EOF while parsing a value at line 1 column 0"},
  };
  // A case with an expected error must fail with exactly that message; each ASSERT stops the test
  // before read.error() or *read is used on the wrong side.
  for (const Case& c : cases) {
    const auto read = deserialize_layout_parameters(c.text);
    if (c.error.empty()) {
      ASSERT_TRUE(read.has_value()) << c.text << ": " << read.error();
      EXPECT_EQ(*read, c.expected) << c.text;
    } else {
      ASSERT_FALSE(read.has_value()) << c.text;
      EXPECT_EQ(read.error(), c.error) << c.text;
    }
  }
}

// The label order is not the struct order: b and c, orta_ust and orta_alt, come after the left QR
// data d.
TEST(TwoQrLabelTexts, LabelOrder) {
  const TwoQrLabelTexts texts = two_qr_label_texts(LayoutParameters{"a", "b", "c", "d", "e", "f"});
  EXPECT_EQ(texts.title, "a");
  EXPECT_EQ(texts.left_qr, "d");
  EXPECT_EQ(texts.upper, "b");
  EXPECT_EQ(texts.lower, "c");
  EXPECT_EQ(texts.right_qr, "e");
  EXPECT_EQ(texts.footer, "f");
}

} // namespace
} // namespace lumbex
