/*
 * Builds fixed diagnostic pages as raw ESC/POS bytes. The capability page tests the printer's own
 * QR, page mode, Turkish letters and a cut. The font page repeats one Turkish sample under each
 * font and emphasis. The code table page prints the same letters under several candidate tables,
 * and a last page runs the printer's built-in self test. Turkish text goes through
 * append_printer_text, so its bytes follow the encoding name given next to the table that ESC t
 * selects.
 */
#include "printer/commands/test_pages.hpp"

#include "printer/commands/printer_text.hpp"
#include "printer/commands/raster_commands.hpp"
#include "printer/commands/stored_qr.hpp"

#include <cstdint>
#include <string_view>

namespace lumbex {
namespace {

constexpr std::uint8_t LF = 0x0A;

// The Turkish capitals and small letters of the sample lines.
constexpr std::string_view turkish_letters = "ÇĞİÖŞÜ çğıöşü";

void append_text(EscPosBytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

void append_line(EscPosBytes& out, std::string_view text) {
  append_text(out, text);
  out.push_back(LF);
}

// "857-013  " or "1254-048 ": the table's label, nine bytes either way.
void append_table_label(EscPosBytes& out, std::string_view code_page, std::uint8_t table) {
  append_text(out, code_page);
  out.push_back('-');
  out.push_back(static_cast<std::uint8_t>('0' + table / 100));
  out.push_back(static_cast<std::uint8_t>('0' + table / 10 % 10));
  out.push_back(static_cast<std::uint8_t>('0' + table % 10));
  append_text(out, code_page.size() == 3 ? "  " : " ");
}

} // namespace

EscPosBytes build_capability_test_page() {
  EscPosBytes out;
  out.reserve(416);
  append_bytes(out, {0x1B, 0x40, 0x1B, 0x61, 0x01}); // initialise, centre
  append_line(out, "YETENEK TESTI");
  append_line(out, "A: yerel QR (kucuk)");
  append_qr_commands(out, "TEST-A", 4);
  out.push_back(LF);
  append_line(out, "B: yerel QR (buyuk)");
  append_qr_commands(out, "TEST-B", 6);
  out.push_back(LF);
  append_line(out, "C: sayfa kipi - SOL, QR, SAG ayni satirda");

  // Page mode: a 384 x 160 dot area printed left to right from its upper left corner.
  append_bytes(out, {0x1B, 0x4C});
  // ESC W sets the print area: origin 0,0, width 0180h = 384 dots and height 00A0h = 160 dots,
  // each written low byte first.
  append_bytes(out, {0x1B, 0x57, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0xA0, 0x00});
  append_bytes(out, {0x1B, 0x54, 0x00});
  append_bytes(out, {0x1D, 0x24, 0x3C, 0x00, 0x1B, 0x24, 0x00, 0x00}); // y 60, x 0
  append_text(out, "SOL");
  // The QR is placed at y 10 and x 140, between the two words placed at y 60.
  append_bytes(out, {0x1D, 0x24, 0x0A, 0x00, 0x1B, 0x24, 0x8C, 0x00}); // y 10, x 140
  append_qr_commands(out, "TEST-C", 4);
  append_bytes(out, {0x1D, 0x24, 0x3C, 0x00, 0x1B, 0x24, 0x30, 0x01}); // y 60, x 304
  append_text(out, "SAG");
  out.push_back(0x0C); // print the page, back to standard mode

  // Re-initialises after page mode so the rest of the page starts from default settings, centred
  // again.
  append_bytes(out, {0x1B, 0x40, 0x1B, 0x61, 0x01});
  out.push_back(LF);
  append_line(out, "E: Turkce harfler (kod sayfasi 857)");
  // ESC t 13 selects the table that the pc857 bytes below are meant for, and the ESC t 0 after the
  // line restores the default table.
  append_bytes(out, {0x1B, 0x74, 0x0D});
  append_printer_text(out, turkish_letters, "pc857");
  out.push_back(LF);
  append_bytes(out, {0x1B, 0x74, 0x00});

  out.push_back(LF);
  append_line(out, "D: kesim denemesi bu satirin altinda");
  append_bytes(out, {0x1B, 0x64, 0x03}); // feed three lines
  // The cut at the cutter comes before the last line, which prints after it and is followed by
  // four feeds.
  append_bytes(out, partial_cut_at_cutter);
  append_line(out, "(kesim sonrasi)");
  append_bytes(out, {0x1B, 0x64, 0x04});
  return out;
}

EscPosBytes build_font_test_page() {
  struct Variant {
    std::string_view label;
    std::uint8_t font;
    std::uint8_t emphasis;
    bool table_again; // the code table chosen again after the font and emphasis
  };
  // B2 and B4 repeat B1 and B3 but select the code table again after ESC M and ESC E, so the page
  // shows whether those commands disturb the table.
  static constexpr Variant variants[] = {{"A1", 0, 0, false}, {"A2", 0, 1, false}, {"B1", 1, 0, false},
                                         {"B2", 1, 0, true},  {"B3", 1, 1, false}, {"B4", 1, 1, true}};
  EscPosBytes out;
  out.reserve(387);
  append_bytes(out, {0x1B, 0x40});
  append_line(out, "FONT TESTI / TABLO 61");
  append_line(out, "A1 normal / A2 kalin");
  append_line(out, "B1 once / B2 sonra");
  append_line(out, "B3 kalin once / B4 kalin sonra");
  for (const Variant& v : variants) {
    // Each variant starts from ESC @, FS . and ESC t 61, so every line begins from the same state.
    append_bytes(out, {0x1B, 0x40, 0x1C, 0x2E, 0x1B, 0x74, 0x3D});
    append_bytes(out, {0x1B, 0x4D, v.font, 0x1B, 0x45, v.emphasis});
    if (v.table_again) append_bytes(out, {0x1C, 0x2E, 0x1B, 0x74, 0x3D});
    append_text(out, v.label);
    out.push_back(' ');
    append_printer_text(out, "ÖRNEK ALİ ŞÜKRÜ ÇĞİÖŞÜ çğıöşü", "pc857");
    out.push_back(LF);
  }
  // ESC 3 68h sets a line spacing of 104 dots for one final feed, then ESC @ resets the printer.
  append_bytes(out, {0x1B, 0x33, 0x68, LF, 0x1B, 0x40});
  return out;
}

EscPosBytes build_code_table_test_page() {
  struct Candidate {
    std::string_view code_page; // the label's prefix
    std::string_view encoding;
    std::uint8_t table;
  };
  static constexpr Candidate candidates[] = {
      {"857", "pc857", 13},  {"857", "pc857", 3},         {"857", "pc857", 8},         {"857", "pc857", 61},
      {"857", "pc857", 102}, {"1254", "windows1254", 12}, {"1254", "windows1254", 48}, {"1254", "windows1254", 79}};
  EscPosBytes out;
  out.reserve(335);
  // Initialise, left, font A, normal size, line spacing 30 dots.
  append_bytes(out, {0x1B, 0x40, 0x1B, 0x61, 0x00, 0x1B, 0x4D, 0x00, 0x1D, 0x21, 0x00, 0x1B, 0x33, 0x1E});
  append_line(out, "TURKCE TABLO TESTI");
  append_line(out, "Hedef: CGIOSU cgiosu (Turkce)");
  append_bytes(out, {0x1C, 0x2E, 0x1B, 0x74, 0x00});
  for (const Candidate& c : candidates) {
    // The table is selected before the label, so the label and the letters print under the same
    // table. The ESC t 0 after the line returns to the default before the next candidate.
    append_bytes(out, {0x1B, 0x74, c.table});
    append_table_label(out, c.code_page, c.table);
    append_printer_text(out, turkish_letters, c.encoding);
    out.push_back(LF);
    append_bytes(out, {0x1B, 0x74, 0x00});
  }
  append_line(out, "Dogru satirin adini bildirin");
  append_bytes(out, {0x1B, 0x33, 0x68, LF, 0x1B, 0x40});
  return out;
}

EscPosBytes build_selftest_page() {
  // Initialise; GS ( A: the status test print on roll paper; print and feed four lines.
  return {0x1B, 0x40, 0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x02, 0x1B, 0x64, 0x04};
}

} // namespace lumbex
