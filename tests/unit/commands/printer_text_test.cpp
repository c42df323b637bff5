#include "printer/commands/printer_text.hpp"

#include "support/escpos_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

using lumbex::encode_printer_text;
using lumbex::testing::escpos;
using lumbex::testing::hex_text;

struct LetterRow {
  const char* letter;
  const char* windows1254;
  const char* pc857;
  const char* folded;
};

// The whole lookup: each letter's byte in the Windows-1254 table, in code page 857 and folded.
constexpr LetterRow letter_rows[] = {
    {"Ç", "C7", "80", "43"}, {"Ö", "D6", "99", "4F"}, {"Ü", "DC", "9A", "55"}, {"â", "E2", "83", "61"},
    {"ä", "E4", "84", "61"}, {"ç", "E7", "87", "63"}, {"é", "E9", "82", "65"}, {"î", "EE", "8C", "69"},
    {"ö", "F6", "94", "6F"}, {"û", "FB", "96", "75"}, {"ü", "FC", "81", "75"}, {"Ğ", "D0", "A6", "47"},
    {"ğ", "F0", "A7", "67"}, {"İ", "DD", "98", "49"}, {"ı", "FD", "8D", "69"}, {"Ş", "DE", "9E", "53"},
    {"ş", "FE", "9F", "73"},
};

TEST(PrinterText, EachLetterHasItsByteInEachTable) {
  for (const LetterRow& row : letter_rows) {
    SCOPED_TRACE(row.letter);
    EXPECT_EQ(hex_text(encode_printer_text(row.letter, "windows1254")), row.windows1254);
    EXPECT_EQ(hex_text(encode_printer_text(row.letter, "pc857")), row.pc857);
    EXPECT_EQ(hex_text(encode_printer_text(row.letter, std::nullopt)), row.folded);
  }
}

struct TextCase {
  const char* name;
  std::string_view text;
  std::optional<std::string_view> encoding;
  const char* bytes;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class PrinterTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(PrinterTextCases, GiveOneByteForEachCharacter) {
  const TextCase& c = GetParam();
  EXPECT_EQ(hex_text(encode_printer_text(c.text, c.encoding)), hex_text(escpos(c.bytes)));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, PrinterTextCases,
    ::testing::Values(TextCase{"IsInPc857", "İş", "pc857", "98 9F"},
                      TextCase{"IsInWindows1254", "İş", "windows1254", "DD FE"},
                      TextCase{"IsFolded", "İş", std::nullopt, "49 73"},
                      TextCase{"CayInWindows1254", "çay", "windows1254", "E7 61 79"},
                      TextCase{"UpperCaseNameIsUnknown", "çay", "PC857", "63 61 79"},
                      TextCase{"PrintableAsciiUnchanged", " ~Az09", "pc857", "20 7E 41 7A 30 39"},
                      TextCase{"TabLineFeedDeleteInPc857", "\t\n\x7F", "pc857", "3F 3F 3F"},
                      TextCase{"TabLineFeedDeleteInWindows1254", "\t\n\x7F", "windows1254", "3F 3F 3F"},
                      TextCase{"TabLineFeedDeleteFolded", "\t\n\x7F", std::nullopt, "3F 3F 3F"},
                      TextCase{"C1ControlAndNul", std::string_view("\xC2\x85\0", 3), "windows1254", "3F 3F"},
                      TextCase{"EuroInWindows1254", "€", "windows1254", "3F"},
                      TextCase{"EuroInPc857", "€", "pc857", "3F"}, TextCase{"EuroFolded", "€", std::nullopt, "3F"},
                      TextCase{"EmojiIsOneCharacter", "a😀b", "windows1254", "61 3F 62"},
                      TextCase{"NoFallbackBetweenTables", "à", "pc857", "3F"}, TextCase{"EmptyText", "", "pc857", ""},
                      TextCase{"UnknownNameFolds", "Ğü", "cp857", "47 75"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
