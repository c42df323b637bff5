// The driver options: the margin syntax, the state read from the properties, the change list,
// the answer object, the request reader and the meaning of the write script's output.
#include "json/writer.hpp"
#include "surucu/driver_state.hpp"

#include <gtest/gtest.h>

namespace lumbex {
namespace {

// Sets the cutting property to "Option1" next to the margin, because a state without the cutting
// property is refused as a whole; each MarginSyntax case then varies only the margin text.
DriverProperties with_margin(std::string margin) {
  return {{"Config:zjTrailingMargin", std::move(margin)}, {"Config:zjPaperCutting", "Option1"}};
}

// The accepted margin text is exactly "zj", at most one "+", one or more ASCII digits with leading
// zeros allowed, then "mm", and the number must lie in 0 to 255; for example "zj0255mm" gives 255
// while "zj256mm" and the long digit run are refused instead of wrapping around.
TEST(DriverState, MarginSyntax) {
  struct Case {
    const char* value;
    std::optional<std::uint8_t> margin;
  };
  // Spaces at either end or inside, another letter case, a minus sign, a decimal point, a missing
  // prefix, number or suffix, and a digit from outside ASCII each make the text invalid.
  const Case cases[] = {
      {"zj6mm", 6},      {"zj+9mm", 9},   {"zj006mm", 6},  {"zj0mm", 0},     {"zj255mm", 255},
      {"zj0255mm", 255}, {"zj45mm", 45},  {"zjmm", {}},    {"zj+mm", {}},    {"zj-mm", {}},
      {"zj-3mm", {}},    {"zj256mm", {}}, {"zj9.5mm", {}}, {"zj1000mm", {}}, {"zj99999999999999999999mm", {}},
      {"zj++6mm", {}},   {"zj 6mm", {}},  {" zj6mm", {}},  {"zj6mm ", {}},   {"Zj6mm", {}},
      {"zj6MM", {}},     {"6mm", {}},     {"zj6", {}},     {"zjm", {}},      {"", {}},
      {"zj٣mm", {}},
  };
  for (const auto& c : cases) {
    // A margin that does not parse makes the whole state absent, not only the margin field.
    const auto state = parse_driver_state(with_margin(c.value));
    if (c.margin) {
      // ASSERT rather than EXPECT so the dereference below never runs on an absent state; a
      // failure here ends the test and skips the remaining cases.
      ASSERT_TRUE(state.has_value()) << c.value;
      EXPECT_EQ(state->alt_bosluk_mm, *c.margin) << c.value;
    } else {
      EXPECT_FALSE(state.has_value()) << c.value;
    }
  }
}

// The margin and cutting properties must both be present, the print-trailing one may be missing.
// Cutting is off only for the exact "zjNoCutting", so other letter cases and empty text count as
// cutting. The third field is true only for the exact "zjNotPrintTrailingMargin" or when that
// property is absent; "zjPrintTrailingMargin" and empty text give false.
TEST(DriverState, CuttingAndTrailingMarginPrinting) {
  struct Case {
    DriverProperties properties;
    std::optional<SurucuAyari> state;
  };
  const Case cases[] = {
      {{{"Config:zjTrailingMargin", "zj6mm"}, {"Config:zjPaperCutting", "Option1"}}, SurucuAyari{6, true, true}},
      {{{"Config:zjTrailingMargin", "zj6mm"}, {"Config:zjPaperCutting", "zjNoCutting"}}, SurucuAyari{6, false, true}},
      {{{"Config:zjTrailingMargin", "zj6mm"}, {"Config:zjPaperCutting", "zjnocutting"}}, SurucuAyari{6, true, true}},
      {{{"Config:zjTrailingMargin", "zj6mm"}, {"Config:zjPaperCutting", ""}}, SurucuAyari{6, true, true}},
      {{{"Config:zjTrailingMargin", "zj12mm"},
        {"Config:zjPaperCutting", "zjNoCutting"},
        {"Config:zjPrintTrailingMarginOrNot", "zjNotPrintTrailingMargin"}},
       SurucuAyari{12, false, true}},
      {{{"Config:zjTrailingMargin", "zj12mm"},
        {"Config:zjPaperCutting", "Option1"},
        {"Config:zjPrintTrailingMarginOrNot", "zjPrintTrailingMargin"}},
       SurucuAyari{12, true, false}},
      {{{"Config:zjTrailingMargin", "zj12mm"},
        {"Config:zjPaperCutting", "Option1"},
        {"Config:zjPrintTrailingMarginOrNot", ""}},
       SurucuAyari{12, true, false}},
      {{{"Config:zjPaperCutting", "Option1"}}, std::nullopt},
      {{{"Config:zjTrailingMargin", "zj6mm"}}, std::nullopt},
      {{{"Config:zjTrailingMargin", "zj6mm"}, {"Config:zjPrintTrailingMarginOrNot", "zjNotPrintTrailingMargin"}},
       std::nullopt},
      {{}, std::nullopt},
  };
  // The index is streamed so a failing row can be found in the table.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(parse_driver_state(cases[i].properties), cases[i].state) << i;
}

// A change is listed only for a value that differs, always in the order margin, cutting,
// print-trailing; cutting is written as "Option1" or "zjNoCutting", and the print-trailing
// property is set to "zjNotPrintTrailingMargin" when the current third field is false and the
// printer offers that property.
TEST(DriverState, ChangeList) {
  using Changes = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    SurucuAyari current;
    Istek wanted;
    bool offers_trailing_print;
    Changes changes;
  };
  // Worked case from the last row: current {0, false, false} and wanted {3, true} with the offer
  // give three changes, "zj3mm", "Option1" and the not-print value, in that order.
  const Case cases[] = {
      {{6, true, true}, {6, true}, false, {}},
      {{6, true, true}, {6, true}, true, {}},
      {{6, true, false}, {6, true}, true, {{"Config:zjPrintTrailingMarginOrNot", "zjNotPrintTrailingMargin"}}},
      // kirp false can only come with the property offered; without the offer nothing is added.
      {{6, true, false}, {6, true}, false, {}},
      {{6, true, true}, {9, true}, false, {{"Config:zjTrailingMargin", "zj9mm"}}},
      {{6, true, true},
       {45, false},
       false,
       {{"Config:zjTrailingMargin", "zj45mm"}, {"Config:zjPaperCutting", "zjNoCutting"}}},
      {{6, false, true}, {6, true}, true, {{"Config:zjPaperCutting", "Option1"}}},
      {{0, false, false},
       {3, true},
       true,
       {{"Config:zjTrailingMargin", "zj3mm"},
        {"Config:zjPaperCutting", "Option1"},
        {"Config:zjPrintTrailingMarginOrNot", "zjNotPrintTrailingMargin"}}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(driver_property_changes(c.current, c.wanted, c.offers_trailing_print), c.changes) << i;
  }
  // Each pair becomes "name=value" and pairs are joined by ";" in list order, with no separator at
  // the end.
  EXPECT_EQ(property_values_text({{"Config:zjTrailingMargin", "zj9mm"}, {"Config:zjPaperCutting", "Option1"}}),
            "Config:zjTrailingMargin=zj9mm;Config:zjPaperCutting=Option1");
  EXPECT_EQ(property_values_text({{"Config:zjPrintTrailingMarginOrNot", "zjNotPrintTrailingMargin"}}),
            "Config:zjPrintTrailingMarginOrNot=zjNotPrintTrailingMargin");
}

// The keys come out in this fixed order; "destek" is true whenever a state is given, and
// "secenekler" always lists 3 to 45 in steps of 3, even when the current margin of 255 is not
// among them. A name with quotes is escaped while its non-ASCII letter stays raw UTF-8.
TEST(DriverState, AnswerObjectText) {
  EXPECT_EQ(json::write_compact(driver_settings_json("POS-58 \"Ön\"", SurucuAyari{6, true, true})),
            "{\"alt_bosluk_mm\":6,\"destek\":true,\"kesme\":true,\"kirp\":true,"
            "\"secenekler\":[3,6,9,12,15,18,21,24,27,30,33,36,39,42,45],\"yazici\":\"POS-58 \\\"Ön\\\"\"}");
  EXPECT_EQ(json::write_compact(driver_settings_json("X", SurucuAyari{255, false, false})),
            "{\"alt_bosluk_mm\":255,\"destek\":true,\"kesme\":false,\"kirp\":false,"
            "\"secenekler\":[3,6,9,12,15,18,21,24,27,30,33,36,39,42,45],\"yazici\":\"X\"}");
  // Without a state only the support flag, set to false, and the printer name are written.
  EXPECT_EQ(json::write_compact(driver_settings_json("POS-58", std::nullopt)),
            "{\"destek\":false,\"yazici\":\"POS-58\"}");
}

// A request is either an object with exactly the margin and cutting fields in any order, or a
// two-element array in the order margin, cutting, with whitespace around it allowed; any other
// shape fails with a message ending in a 1-based line and a column, the column being 0 for empty
// input.
TEST(DriverState, RequestReader) {
  struct Case {
    const char* data;
    std::expected<Istek, std::string> result;
  };
  // The margin must be an integer from 0 to 255 and cutting a real boolean, so the string "6" and
  // the integer 1 are refused; unknown, duplicate and missing fields are refused too, and a third
  // array element is reported as trailing characters at its own column, 11 in "[6, true, 1]".
  const Case cases[] = {
      {R"({"alt_bosluk_mm": 6, "kesme": true})", Istek{6, true}},
      {R"({"kesme": false, "alt_bosluk_mm": 45})", Istek{45, false}},
      {"[6, false]", Istek{6, false}},
      {" [0,true] \n", Istek{0, true}},
      {R"({"alt_bosluk_mm": 6, "kesme": true, "x": 1})",
       std::unexpected("unknown field `x`, expected `alt_bosluk_mm` or `kesme` at line 1 column 39")},
      {R"({"alt_bosluk_mm": 6})", std::unexpected("missing field `kesme` at line 1 column 20")},
      {R"({"alt_bosluk_mm": 6, "alt_bosluk_mm": 6, "kesme": true})",
       std::unexpected("duplicate field `alt_bosluk_mm` at line 1 column 36")},
      {R"({"alt_bosluk_mm": 256, "kesme": true})",
       std::unexpected("invalid value: integer `256`, expected u8 at line 1 column 21")},
      {R"({"alt_bosluk_mm": "6", "kesme": true})",
       std::unexpected("invalid type: string \"6\", expected u8 at line 1 column 21")},
      {R"({"alt_bosluk_mm": 6, "kesme": 1})",
       std::unexpected("invalid type: integer `1`, expected a boolean at line 1 column 31")},
      {"[6]", std::unexpected("invalid length 1, expected struct Istek with 2 elements at line 1 column 3")},
      {"[6, true, 1]", std::unexpected("trailing characters at line 1 column 11")},
      {"6", std::unexpected("invalid type: integer `6`, expected struct Istek at line 1 column 1")},
      {"", std::unexpected("EOF while parsing a value at line 1 column 0")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parse_driver_request(c.data), c.result) << c.data;
}

// Only the exact texts "TAMAM" and "YETKI" are recognised, with no trimming or case folding. Every
// leading "HATA " is removed in turn, so "HATA HATA x" reports "x". "HATA" without its space, and
// any other text including the empty one, is reported whole after the fixed prefix.
TEST(DriverState, WriteOutput) {
  // The permission message must match the implementation's text character for character.
  const std::string refused =
      "Bu yazıcının ayarlarını değiştirme yetkiniz yok. Yazıcıyı kuran hesapla veya bir yöneticiyle Yazıcı "
      "özellikleri → Aygıt Ayarları'ndan değiştirin.";
  struct Case {
    const char* output;
    std::expected<void, std::string> result;
  };
  const Case cases[] = {
      {"TAMAM", {}},
      {"YETKI", std::unexpected(refused)},
      {"HATA Yazıcı bulunamadı", std::unexpected("Sürücü ayarı değiştirilemedi: Yazıcı bulunamadı")},
      {"HATA HATA x", std::unexpected("Sürücü ayarı değiştirilemedi: x")},
      {"HATA HATA HATA ", std::unexpected("Sürücü ayarı değiştirilemedi: ")},
      {"HATA  x", std::unexpected("Sürücü ayarı değiştirilemedi:  x")},
      {"HATA", std::unexpected("Sürücü ayarı değiştirilemedi: HATA")},
      {"x HATA y", std::unexpected("Sürücü ayarı değiştirilemedi: x HATA y")},
      {"", std::unexpected("Sürücü ayarı değiştirilemedi: ")},
      {"tamam", std::unexpected("Sürücü ayarı değiştirilemedi: tamam")},
      {"TAMAM\nTAMAM", std::unexpected("Sürücü ayarı değiştirilemedi: TAMAM\nTAMAM")},
      {"YETKI ", std::unexpected("Sürücü ayarı değiştirilemedi: YETKI ")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(interpret_write_output(c.output), c.result) << c.output;
}

} // namespace
} // namespace lumbex
