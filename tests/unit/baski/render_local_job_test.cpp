#include "baski/render_local_job.hpp"

#include "support/escpos_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using lumbex::BaskiHatasi;
using lumbex::YerelIstek;
using lumbex::YerelOge;
using lumbex::YerelParca;
using lumbex::testing::escpos;
using lumbex::testing::hex_text;
using Metin = lumbex::yerel_oge::Metin;
using Qr = lumbex::yerel_oge::Qr;

Metin line(std::vector<YerelParca> runs, std::string font = "A", std::string hiza = "sol",
           std::optional<std::uint8_t> en = std::nullopt, std::optional<std::uint8_t> boy = std::nullopt) {
  return Metin{std::move(font), std::move(hiza), en, boy, std::move(runs)};
}

Metin text(std::string s) {
  return line({YerelParca{std::move(s), false}});
}

// `count` times the same character, as UTF-8.
std::string repeat(std::size_t count, std::string_view character) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i)
    out += character;
  return out;
}

YerelIstek request(std::vector<YerelOge> ogeler) {
  YerelIstek istek;
  istek.is_kimligi = "yerel-1";
  istek.ogeler = std::move(ogeler);
  return istek;
}

const Qr abc{"ABC", 4};

TEST(RenderLocalJob, OneQrWithEveryDefault) {
  const auto bytes = render_local_job(request({abc}));
  ASSERT_TRUE(bytes) << bytes.error().mesaj;
  const auto expected = escpos("1B 40 1D 57 80 01 1B 20 00 | 1B 61 01 |"
                               "1D 28 6B 04 00 31 41 32 00 | 1D 28 6B 03 00 31 43 04 | 1D 28 6B 03 00 31 45 31 |"
                               "1D 28 6B 06 00 31 50 30 41 42 43 | 1D 28 6B 03 00 31 51 30 |"
                               "1B 61 00 | 1B 33 50 0A | 1B 32");
  ASSERT_EQ(expected.size(), 65u);
  EXPECT_EQ(hex_text(*bytes), hex_text(expected));
}

struct StreamCase {
  const char* name;
  YerelIstek istek;
  const char* bytes;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.name;
}

class RenderLocalJobStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(RenderLocalJobStreams, AreLaidOutCommandByCommand) {
  const auto bytes = render_local_job(GetParam().istek);
  ASSERT_TRUE(bytes) << bytes.error().mesaj;
  EXPECT_EQ(hex_text(*bytes), hex_text(escpos(GetParam().bytes)));
}

YerelIstek full_windows1254() {
  YerelIstek istek = request({line({{"Ş", true}, {"ü ", false}}, "B", "orta", 2, 1), Qr{"Z", 3}});
  istek.karakter_kodlamasi = "windows1254";
  istek.kod_sayfasi = 48;
  istek.satir_araligi_nokta = 24;
  istek.alt_bosluk_mm = 10;
  istek.alt_ilerletme_mm = 20;
  istek.kagidi_kes = true;
  return istek;
}

YerelIstek table_13_alone() {
  YerelIstek istek = request({abc, line({{"İş", false}}, "A", "sol", 1, 2)});
  istek.kod_sayfasi = 13;
  istek.alt_ilerletme_mm = 0;
  return istek;
}

YerelIstek folded() {
  YerelIstek istek = request({line({{"Çağ", false}}), abc});
  istek.alt_bosluk_mm = 2.5f; // 19.98 dots: 20
  return istek;
}

INSTANTIATE_TEST_SUITE_P(
    Local, RenderLocalJobStreams,
    ::testing::Values(
        StreamCase{"Windows1254EveryOption", full_windows1254(),
                   "1B 40 1D 57 80 01 1B 20 00 | 1C 2E 1B 74 30 | 1B 33 18 |"
                   "1B 61 01 | 1B 4D 01 | 1D 21 10 | 1B 45 01 DE | 1B 45 00 FC 20 | 1B 45 00 0A 1D 21 00 |"
                   "1B 61 01 | 1D 28 6B 04 00 31 41 32 00 | 1D 28 6B 03 00 31 43 03 | 1D 28 6B 03 00 31 45 31 |"
                   "1D 28 6B 04 00 31 50 30 5A | 1D 28 6B 03 00 31 51 30 |"
                   "1B 61 00 | 1B 33 F0 0A | 1B 32 | 1D 56 01"},
        StreamCase{"Table13WithoutEncodingNamesNoKanjiCancel", table_13_alone(),
                   "1B 40 1D 57 80 01 1B 20 00 | 1B 74 0D |"
                   "1B 61 01 | 1D 28 6B 04 00 31 41 32 00 | 1D 28 6B 03 00 31 43 04 | 1D 28 6B 03 00 31 45 31 |"
                   "1D 28 6B 06 00 31 50 30 41 42 43 | 1D 28 6B 03 00 31 51 30 |"
                   "1B 61 00 | 1B 4D 00 | 1D 21 01 | 1B 45 00 98 9F | 1B 45 00 0A 1D 21 00 |"
                   "1B 61 00 | 1B 32"},
        StreamCase{"NoTableFoldsTheLetters", folded(),
                   "1B 40 1D 57 80 01 1B 20 00 |"
                   "1B 61 00 | 1B 4D 00 | 1D 21 00 | 1B 45 00 43 61 67 | 1B 45 00 0A 1D 21 00 |"
                   "1B 61 01 | 1D 28 6B 04 00 31 41 32 00 | 1D 28 6B 03 00 31 43 04 | 1D 28 6B 03 00 31 45 31 |"
                   "1D 28 6B 06 00 31 50 30 41 42 43 | 1D 28 6B 03 00 31 51 30 |"
                   "1B 61 00 | 1B 33 64 0A | 1B 32"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The checks in their order: each case breaks one check, and several break more than one so
// that the earlier check must answer.
struct CheckCase {
  const char* name;
  YerelIstek istek;
  const char* message; // empty: rendered
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class RenderLocalJobChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RenderLocalJobChecks, AnswerWithTheFirstFailingCheck) {
  const CheckCase& c = GetParam();
  const auto bytes = render_local_job(c.istek);
  if (std::string(c.message).empty()) {
    EXPECT_TRUE(bytes) << bytes.error().mesaj;
  } else {
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(), (BaskiHatasi{"GECERSIZ_ISTEK", c.message, false}));
  }
}

const char* const count_bad = "Satır sayısı geçersiz.";
const char* const pairing_bad = "Kodlama ve tablo numarası uyumsuz.";
const char* const one_qr = "Yerel baskıda tek QR ve desteklenen kod sayfası gerekir.";
const char* const qr_bad = "QR verisi geçersiz.";
const char* const line_bad = "Satır geçersiz.";

YerelIstek with_code_page(std::vector<YerelOge> ogeler, std::optional<std::string> encoding,
                          std::optional<std::uint8_t> table) {
  YerelIstek istek = request(std::move(ogeler));
  istek.karakter_kodlamasi = std::move(encoding);
  istek.kod_sayfasi = table;
  return istek;
}

YerelIstek lines_and_qr(std::size_t lines) {
  std::vector<YerelOge> ogeler(lines, text("x"));
  ogeler.push_back(abc);
  return request(std::move(ogeler));
}

std::vector<YerelParca> runs(std::size_t count, std::string each = "a") {
  return std::vector<YerelParca>(count, YerelParca{std::move(each), false});
}

INSTANTIATE_TEST_SUITE_P(
    Local, RenderLocalJobChecks,
    ::testing::Values(
        CheckCase{"NoElements", request({}), count_bad},
        CheckCase{"NoElementsAndBadPairing", with_code_page({}, "pc857", 12), count_bad},
        CheckCase{"TwoHundredElements", lines_and_qr(199), ""},
        CheckCase{"TwoHundredOneElements", lines_and_qr(200), count_bad},
        CheckCase{"Table13Alone", with_code_page({abc}, std::nullopt, 13), ""},
        CheckCase{"Table12Alone", with_code_page({abc}, std::nullopt, 12), pairing_bad},
        CheckCase{"Pc857Tables", with_code_page({abc}, "pc857", 102), ""},
        CheckCase{"Pc857WithoutTable", with_code_page({abc}, "pc857", std::nullopt), pairing_bad},
        CheckCase{"Pc857WithTable12", with_code_page({abc}, "pc857", 12), pairing_bad},
        CheckCase{"Windows1254With48", with_code_page({abc}, "windows1254", 48), ""},
        CheckCase{"Windows1254With13", with_code_page({abc}, "windows1254", 13), pairing_bad},
        CheckCase{"UpperCaseName", with_code_page({abc}, "PC857", 13), pairing_bad},
        CheckCase{"OtherName", with_code_page({abc}, "utf8", std::nullopt), pairing_bad},
        CheckCase{"BadPairingAndNoQr", with_code_page({text("x")}, "windows1254", 13), pairing_bad},
        CheckCase{"NoQr", request({text("x")}), one_qr},
        CheckCase{"TwoQrWithABadLine", request({line({}), abc, abc}), one_qr},
        CheckCase{"BadLineBeforeBadQr", request({text("x"), line({}), Qr{"A B", 4}}), line_bad},
        CheckCase{"BadQrBeforeBadLine", request({Qr{"", 4}, line({})}), qr_bad},
        CheckCase{"GoodLineThenBadQr", request({text("x"), Qr{"ABC", 9}}), qr_bad},
        CheckCase{"QrWithSpace", request({Qr{"A B", 4}}), qr_bad},
        CheckCase{"QrWithTurkishLetter", request({Qr{"AĞ", 4}}), qr_bad},
        CheckCase{"QrWithTab", request({Qr{"A\tB", 4}}), qr_bad},
        CheckCase{"QrWithDelete", request({Qr{"A\x7F", 4}}), qr_bad},
        CheckCase{"QrOf100Bytes", request({Qr{std::string(100, '~'), 8}}), ""},
        CheckCase{"QrOf101Bytes", request({Qr{std::string(101, '!'), 3}}), qr_bad},
        CheckCase{"QrModule2", request({Qr{"ABC", 2}}), qr_bad}, CheckCase{"QrModule3", request({Qr{"ABC", 3}}), ""},
        CheckCase{"LineFontLowerCase", request({line(runs(1), "a"), abc}), line_bad},
        CheckCase{"LineFontC", request({line(runs(1), "C"), abc}), line_bad},
        CheckCase{"LineAlignedRight", request({line(runs(1), "A", "sag"), abc}), line_bad},
        CheckCase{"LineAlignedCentreUpperCase", request({line(runs(1), "A", "Orta"), abc}), line_bad},
        CheckCase{"LineWidth0", request({line(runs(1), "A", "sol", 0), abc}), line_bad},
        CheckCase{"LineWidth3", request({line(runs(1), "A", "sol", 3), abc}), line_bad},
        CheckCase{"LineHeight0", request({line(runs(1), "A", "sol", 1, 0), abc}), line_bad},
        CheckCase{"LineHeight2", request({line(runs(1), "A", "sol", 2, 2), abc}), ""},
        CheckCase{"LineWithoutRuns", request({line({}), abc}), line_bad},
        CheckCase{"LineOf100Runs", request({line(runs(100, "")), abc}), ""},
        CheckCase{"LineOf101Runs", request({line(runs(101, "")), abc}), line_bad},
        CheckCase{"LineWithTab", request({text("a\tb"), abc}), line_bad},
        CheckCase{"LineWithDelete", request({text("a\x7F"), abc}), line_bad},
        CheckCase{"LineWithC1Control", request({text("a\xC2\x9F"), abc}), line_bad},
        CheckCase{"LineWithNoBreakSpace", request({text("a\xC2\xA0"), abc}), ""},
        CheckCase{"FontA32", request({text(std::string(32, 'x')), abc}), ""},
        CheckCase{"FontA33", request({text(std::string(33, 'x')), abc}), line_bad},
        CheckCase{"FontA32TurkishLetters", request({text(repeat(32, "ş")), abc}), ""},
        CheckCase{"FontA33AcrossRuns", request({line({{repeat(20, "ğ"), true}, {std::string(13, 'x'), false}}), abc}),
                  line_bad},
        CheckCase{"FontA32Emoji", request({text(repeat(32, "😀")), abc}), ""},
        CheckCase{"FontB42", request({line({{std::string(42, 'x'), false}}, "B"), abc}), ""},
        CheckCase{"FontB43", request({line({{std::string(43, 'x'), false}}, "B"), abc}), line_bad},
        CheckCase{"FontBWide21", request({line({{std::string(21, 'x'), false}}, "B", "orta", 2), abc}), ""},
        CheckCase{"FontBWide22", request({line({{std::string(22, 'x'), false}}, "B", "orta", 2), abc}), line_bad},
        CheckCase{"FontAWide17", request({line({{std::string(17, 'x'), false}}, "A", "sol", 2), abc}), line_bad},
        CheckCase{"FontATall32", request({line({{std::string(32, 'x'), false}}, "A", "sol", 1, 2), abc}), ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
