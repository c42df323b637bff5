/*
 * Turns UTF-8 text into one printer byte per code point. The encoding name chooses the code page
 * 857 column, the Windows-1254 column or the ASCII fallback of the seventeen-letter table.
 */
#include "printer/commands/printer_text.hpp"

#include "text/utf.hpp"

#include <array>
#include <cstdint>

namespace lumbex {
namespace {

// The letters a printer table can show beyond ASCII, with their byte in each table.
struct Letter {
  char32_t code_point;
  std::uint8_t windows1254;
  std::uint8_t pc857;
  std::uint8_t folded;
};

// Each row gives one letter's byte in every table. A letter missing here becomes '?' in all of
// them, so a new letter needs a row with all three bytes filled in.
constexpr std::array<Letter, 17> letters{{
    {U'\u00C7', 0xC7, 0x80, 'C'}, // Ç
    {U'\u00D6', 0xD6, 0x99, 'O'}, // Ö
    {U'\u00DC', 0xDC, 0x9A, 'U'}, // Ü
    {U'\u00E2', 0xE2, 0x83, 'a'}, // â
    {U'\u00E4', 0xE4, 0x84, 'a'}, // ä
    {U'\u00E7', 0xE7, 0x87, 'c'}, // ç
    {U'\u00E9', 0xE9, 0x82, 'e'}, // é
    {U'\u00EE', 0xEE, 0x8C, 'i'}, // î
    {U'\u00F6', 0xF6, 0x94, 'o'}, // ö
    {U'\u00FB', 0xFB, 0x96, 'u'}, // û
    {U'\u00FC', 0xFC, 0x81, 'u'}, // ü
    {U'\u011E', 0xD0, 0xA6, 'G'}, // Ğ
    {U'\u011F', 0xF0, 0xA7, 'g'}, // ğ
    {U'\u0130', 0xDD, 0x98, 'I'}, // İ
    {U'\u0131', 0xFD, 0x8D, 'i'}, // ı
    {U'\u015E', 0xDE, 0x9E, 'S'}, // Ş
    {U'\u015F', 0xFE, 0x9F, 's'}, // ş
}};

enum class Table { windows1254, pc857, folding };

Table table_of(std::optional<std::string_view> encoding) {
  // An empty optional compares unequal to both names, so no encoding falls through to folding.
  if (encoding == "windows1254") return Table::windows1254;
  if (encoding == "pc857") return Table::pc857;
  return Table::folding;
}

std::uint8_t byte_of(char32_t c, Table table) {
  // Printable ASCII passes unchanged in every table. Any other code point is searched in the
  // table, so ğ gives A7 under pc857 and g under folding.
  if (c >= 0x20 && c <= 0x7E) return static_cast<std::uint8_t>(c);
  for (const Letter& letter : letters) {
    if (letter.code_point != c) continue;
    switch (table) {
    case Table::windows1254:
      return letter.windows1254;
    case Table::pc857:
      return letter.pc857;
    case Table::folding:
      return letter.folded;
    }
  }
  return '?';
}

} // namespace

void append_printer_text(EscPosBytes& out, std::string_view text, std::optional<std::string_view> encoding) {
  const Table table = table_of(encoding);
  for (const char32_t c : utf8_to_utf32(text))
    out.push_back(byte_of(c, table));
}

EscPosBytes encode_printer_text(std::string_view text, std::optional<std::string_view> encoding) {
  EscPosBytes out;
  out.reserve(text.size());
  append_printer_text(out, text, encoding);
  return out;
}

} // namespace lumbex
