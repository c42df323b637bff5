/*
 * Renders local print requests made of text lines and QR elements to printer bytes, compares them
 * with expected hex, and checks which validation message each bad request gets. Requests are built
 * with helpers: line sets font, alignment and optional width and height factors over flagged runs
 * of text, text wraps one plain run, and local_request fills in the job id and elements. Stream
 * cases compare the whole rendered stream through hex_text so that a mismatch shows as readable
 * hex, while check cases look only at success or the exact error.
 */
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

// The defaults give font A aligned sol with no width or height factor.
Metin line(std::vector<YerelParca> runs, std::string font = "A", std::string hiza = "sol",
           std::optional<std::uint8_t> en = std::nullopt, std::optional<std::uint8_t> boy = std::nullopt) {
  return Metin{std::move(font), std::move(hiza), en, boy, std::move(runs)};
}

Metin text(std::string s) {
  return line({YerelParca{std::move(s), false}});
}

// `count` times the same character, as UTF-8.
std::string repeat(std::size_t count, std::string_view character) {
  // Width checks count characters, not bytes: 32 ş is 64 bytes and 32 emoji is 128, yet both fit
  // the 32 characters font A allows, and font B allows 42. A width factor of 2 halves these, so
  // font B fits 21 but font A does not fit 17, while height 2 still fits 32, and the runs of one
  // line are counted together.
  std::string out;
  for (std::size_t i = 0; i < count; ++i)
    out += character;
  return out;
}

// Every request shares the job id yerel-1; the encoding, table and spacing fields keep their
// defaults unless a case sets them.
YerelIstek local_request(std::vector<YerelOge> ogeler) {
  YerelIstek request;
  request.is_kimligi = "yerel-1";
  request.ogeler = std::move(ogeler);
  return request;
}

// The QR used wherever a case needs a valid one: short printable data with module size 4.
const Qr abc{"ABC", 4};

// A lone QR with nothing else set; the size assertion catches a hex literal typed with a missing
// or extra byte before the streams are compared.
TEST(RenderLocalJob, OneQrWithEveryDefault) {
  const auto bytes = render_local_job(local_request({abc}));
  ASSERT_TRUE(bytes) << bytes.error().mesaj;
  const auto expected = escpos("1B 40 1D 57 80 01 1B 20 00 | 1B 61 01 |"
                               "1D 28 6B 04 00 31 41 32 00 | 1D 28 6B 03 00 31 43 04 | 1D 28 6B 03 00 31 45 31 |"
                               "1D 28 6B 06 00 31 50 30 41 42 43 | 1D 28 6B 03 00 31 51 30 |"
                               "1B 61 00 | 1B 33 50 0A | 1B 32");
  ASSERT_EQ(expected.size(), 65u);
  EXPECT_EQ(hex_text(*bytes), hex_text(expected));
}

// A named request and the full stream it must render, written as hex groups split by |.
struct StreamCase {
  const char* name;
  YerelIstek request;
  const char* bytes;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.name;
}

class RenderLocalJobStreams : public ::testing::TestWithParam<StreamCase> {};

// Comparing hex_text on both sides makes gtest print both streams as hex when they differ.
TEST_P(RenderLocalJobStreams, AreLaidOutCommandByCommand) {
  const auto bytes = render_local_job(GetParam().request);
  ASSERT_TRUE(bytes) << bytes.error().mesaj;
  EXPECT_EQ(hex_text(*bytes), hex_text(escpos(GetParam().bytes)));
}

// Sets every option at once, windows1254 with table 48, satir_araligi_nokta, both bottom distances
// and kagidi_kes, around a centred, double-width, font-B line whose first run is flagged.
YerelIstek full_windows1254() {
  YerelIstek request = local_request({line({{"Ş", true}, {"ü ", false}}, "B", "orta", 2, 1), Qr{"Z", 3}});
  request.karakter_kodlamasi = "windows1254";
  request.kod_sayfasi = 48;
  request.satir_araligi_nokta = 24;
  request.alt_bosluk_mm = 10;
  request.alt_ilerletme_mm = 20;
  request.kagidi_kes = true;
  return request;
}

// Table 13 with no encoding name, alt_ilerletme_mm of 0, and a line placed after the QR, so the
// line's settings follow the QR commands.
YerelIstek table_13_alone() {
  YerelIstek request = local_request({abc, line({{"İş", false}}, "A", "sol", 1, 2)});
  request.kod_sayfasi = 13;
  request.alt_ilerletme_mm = 0;
  return request;
}

// Neither encoding nor table is set; as the case name says, the Turkish letters are folded.
YerelIstek folded() {
  YerelIstek request = local_request({line({{"Çağ", false}}), abc});
  request.alt_bosluk_mm = 2.5f; // 19.98 dots: 20
  return request;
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
  YerelIstek request;
  const char* message; // empty: rendered
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class RenderLocalJobChecks : public ::testing::TestWithParam<CheckCase> {};

// On success the bytes are only checked to exist; on failure the error code, message and false
// flag must all match.
TEST_P(RenderLocalJobChecks, AnswerWithTheFirstFailingCheck) {
  const CheckCase& c = GetParam();
  const auto bytes = render_local_job(c.request);
  if (std::string(c.message).empty()) {
    EXPECT_TRUE(bytes) << bytes.error().mesaj;
  } else {
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(), (BaskiHatasi{"GECERSIZ_ISTEK", c.message, false}));
  }
}

// The five messages, in the order the cases show the checks run: element count, encoding and table
// pairing, a single QR, then each element in turn, so the line or QR message of whichever bad
// element comes first is reported.
const char* const count_bad = "Satır sayısı geçersiz.";
const char* const pairing_bad = "Kodlama ve tablo numarası uyumsuz.";
const char* const one_qr = "Yerel baskıda tek QR ve desteklenen kod sayfası gerekir.";
const char* const qr_bad = "QR verisi geçersiz.";
const char* const line_bad = "Satır geçersiz.";

// Sets both the encoding name and the table number, either of which may be absent.
YerelIstek with_code_page(std::vector<YerelOge> ogeler, std::optional<std::string> encoding,
                          std::optional<std::uint8_t> table) {
  YerelIstek request = local_request(std::move(ogeler));
  request.karakter_kodlamasi = std::move(encoding);
  request.kod_sayfasi = table;
  return request;
}

// The given number of text elements plus one QR, so lines_and_qr(199) makes 200 elements, the
// largest count accepted here.
YerelIstek lines_and_qr(std::size_t lines) {
  std::vector<YerelOge> ogeler(lines, text("x"));
  ogeler.push_back(abc);
  return local_request(std::move(ogeler));
}

// Identical runs of the given count; an empty string still counts as a run.
std::vector<YerelParca> runs(std::size_t count, std::string each = "a") {
  return std::vector<YerelParca>(count, YerelParca{std::move(each), false});
}

// Pairings accepted here: no name with table 13, pc857 with 102 but not with 12 or none, and
// windows1254 with 48; names are case-sensitive. QR data fails with a space, tab, DEL or non-ASCII
// letter, or above 100 bytes, and module sizes 3, 4 and 8 pass while 2 and 9 fail. A line needs
// font A or B, alignment sol or orta, factors of 1 or 2, 1 to 100 runs and no control character,
// though a no-break space passes.
INSTANTIATE_TEST_SUITE_P(
    Local, RenderLocalJobChecks,
    ::testing::Values(
        CheckCase{"NoElements", local_request({}), count_bad},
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
        CheckCase{"NoQr", local_request({text("x")}), one_qr},
        CheckCase{"TwoQrWithABadLine", local_request({line({}), abc, abc}), one_qr},
        CheckCase{"BadLineBeforeBadQr", local_request({text("x"), line({}), Qr{"A B", 4}}), line_bad},
        CheckCase{"BadQrBeforeBadLine", local_request({Qr{"", 4}, line({})}), qr_bad},
        CheckCase{"GoodLineThenBadQr", local_request({text("x"), Qr{"ABC", 9}}), qr_bad},
        CheckCase{"QrWithSpace", local_request({Qr{"A B", 4}}), qr_bad},
        CheckCase{"QrWithTurkishLetter", local_request({Qr{"AĞ", 4}}), qr_bad},
        CheckCase{"QrWithTab", local_request({Qr{"A\tB", 4}}), qr_bad},
        CheckCase{"QrWithDelete", local_request({Qr{"A\x7F", 4}}), qr_bad},
        CheckCase{"QrOf100Bytes", local_request({Qr{std::string(100, '~'), 8}}), ""},
        CheckCase{"QrOf101Bytes", local_request({Qr{std::string(101, '!'), 3}}), qr_bad},
        CheckCase{"QrModule2", local_request({Qr{"ABC", 2}}), qr_bad},
        CheckCase{"QrModule3", local_request({Qr{"ABC", 3}}), ""},
        CheckCase{"LineFontLowerCase", local_request({line(runs(1), "a"), abc}), line_bad},
        CheckCase{"LineFontC", local_request({line(runs(1), "C"), abc}), line_bad},
        CheckCase{"LineAlignedRight", local_request({line(runs(1), "A", "sag"), abc}), line_bad},
        CheckCase{"LineAlignedCentreUpperCase", local_request({line(runs(1), "A", "Orta"), abc}), line_bad},
        CheckCase{"LineWidth0", local_request({line(runs(1), "A", "sol", 0), abc}), line_bad},
        CheckCase{"LineWidth3", local_request({line(runs(1), "A", "sol", 3), abc}), line_bad},
        CheckCase{"LineHeight0", local_request({line(runs(1), "A", "sol", 1, 0), abc}), line_bad},
        CheckCase{"LineHeight2", local_request({line(runs(1), "A", "sol", 2, 2), abc}), ""},
        CheckCase{"LineWithoutRuns", local_request({line({}), abc}), line_bad},
        CheckCase{"LineOf100Runs", local_request({line(runs(100, "")), abc}), ""},
        CheckCase{"LineOf101Runs", local_request({line(runs(101, "")), abc}), line_bad},
        CheckCase{"LineWithTab", local_request({text("a\tb"), abc}), line_bad},
        CheckCase{"LineWithDelete", local_request({text("a\x7F"), abc}), line_bad},
        CheckCase{"LineWithC1Control", local_request({text("a\xC2\x9F"), abc}), line_bad},
        CheckCase{"LineWithNoBreakSpace", local_request({text("a\xC2\xA0"), abc}), ""},
        CheckCase{"FontA32", local_request({text(std::string(32, 'x')), abc}), ""},
        CheckCase{"FontA33", local_request({text(std::string(33, 'x')), abc}), line_bad},
        CheckCase{"FontA32TurkishLetters", local_request({text(repeat(32, "ş")), abc}), ""},
        CheckCase{"FontA33AcrossRuns",
                  local_request({line({{repeat(20, "ğ"), true}, {std::string(13, 'x'), false}}), abc}), line_bad},
        CheckCase{"FontA32Emoji", local_request({text(repeat(32, "😀")), abc}), ""},
        CheckCase{"FontB42", local_request({line({{std::string(42, 'x'), false}}, "B"), abc}), ""},
        CheckCase{"FontB43", local_request({line({{std::string(43, 'x'), false}}, "B"), abc}), line_bad},
        CheckCase{"FontBWide21", local_request({line({{std::string(21, 'x'), false}}, "B", "orta", 2), abc}), ""},
        CheckCase{"FontBWide22", local_request({line({{std::string(22, 'x'), false}}, "B", "orta", 2), abc}), line_bad},
        CheckCase{"FontAWide17", local_request({line({{std::string(17, 'x'), false}}, "A", "sol", 2), abc}), line_bad},
        CheckCase{"FontATall32", local_request({line({{std::string(32, 'x'), false}}, "A", "sol", 1, 2), abc}), ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
