#include "baski/render_local_job.hpp"

#include "printer/commands/printer_text.hpp"
#include "printer/commands/raster_commands.hpp"
#include "printer/commands/stored_qr.hpp"
#include "printer/goruntu/units.hpp"
#include "text/utf.hpp"

#include <algorithm>
#include <array>

namespace lumbex {
namespace {

constexpr std::string_view invalid_line_count_text = "Satır sayısı geçersiz.";
constexpr std::string_view encoding_mismatch_text = "Kodlama ve tablo numarası uyumsuz.";
constexpr std::string_view one_qr_required_text = "Yerel baskıda tek QR ve desteklenen kod sayfası gerekir.";
constexpr std::string_view invalid_qr_text = "QR verisi geçersiz.";
constexpr std::string_view invalid_line_text = "Satır geçersiz.";

constexpr std::size_t max_elements = 200;
constexpr std::size_t max_runs = 100;
constexpr std::size_t max_qr_data = 100;

// The text encoding of the runs and the table commands of the header.
struct CodePage {
  std::optional<std::string_view> encoding; // none: the Turkish letters folded to ASCII
  std::optional<std::uint8_t> table;        // ESC t n, when a table is chosen
  bool cancel_kanji = false;                // FS . before ESC t
};

template <std::size_t N> bool one_of(std::uint8_t value, const std::array<std::uint8_t, N>& allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// The encoding and table a request asks for, or none when the pairing is not supported.
std::optional<CodePage> choose_code_page(const YerelIstek& request) {
  static constexpr std::array<std::uint8_t, 5> pc857_tables{3, 8, 13, 61, 102};
  static constexpr std::array<std::uint8_t, 3> windows1254_tables{12, 48, 79};
  const auto& table = request.kod_sayfasi;
  if (!request.karakter_kodlamasi) {
    if (!table) return CodePage{};
    if (*table == 13) return CodePage{"pc857", table, false};
    return std::nullopt;
  }
  const std::string& name = *request.karakter_kodlamasi;
  if (name == "pc857" && table && one_of(*table, pc857_tables)) return CodePage{"pc857", table, true};
  if (name == "windows1254" && table && one_of(*table, windows1254_tables)) return CodePage{"windows1254", table, true};
  return std::nullopt;
}

bool valid_qr(const yerel_oge::Qr& qr) {
  if (qr.veri.empty() || qr.veri.size() > max_qr_data) return false;
  for (const char c : qr.veri)
    if (c < 0x21 || c > 0x7E) return false;
  return qr.modul >= 3 && qr.modul <= 8;
}

bool valid_line(const yerel_oge::Metin& line) {
  if (line.font != "A" && line.font != "B") return false;
  if (line.hiza != "sol" && line.hiza != "orta") return false;
  const std::uint8_t en = line.en.value_or(1);
  const std::uint8_t boy = line.boy.value_or(1);
  if ((en != 1 && en != 2) || (boy != 1 && boy != 2)) return false;
  if (line.parcalar.empty() || line.parcalar.size() > max_runs) return false;
  std::size_t characters = 0;
  for (const YerelParca& run : line.parcalar) {
    const std::u32string code_points = utf8_to_utf32(run.metin);
    for (const char32_t c : code_points)
      if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    characters += code_points.size();
  }
  const std::size_t per_line = line.font == "A" ? 32 : 42;
  return characters <= per_line / en;
}

void append_line(EscPosBytes& out, const yerel_oge::Metin& line, std::optional<std::string_view> encoding) {
  const std::uint8_t en = line.en.value_or(1);
  const std::uint8_t boy = line.boy.value_or(1);
  append_bytes(out, {0x1B, 0x61, static_cast<std::uint8_t>(line.hiza == "orta" ? 1 : 0)});
  append_bytes(out, {0x1B, 0x4D, static_cast<std::uint8_t>(line.font == "B" ? 1 : 0)});
  append_bytes(out, {0x1D, 0x21, static_cast<std::uint8_t>((en - 1) * 16 + (boy - 1))});
  for (const YerelParca& run : line.parcalar) {
    append_bytes(out, {0x1B, 0x45, static_cast<std::uint8_t>(run.kalin ? 1 : 0)});
    append_printer_text(out, run.metin, encoding);
  }
  append_bytes(out, {0x1B, 0x45, 0x00, 0x0A, 0x1D, 0x21, 0x00});
}

} // namespace

std::expected<EscPosBytes, BaskiHatasi> render_local_job(const YerelIstek& request) {
  if (request.ogeler.empty() || request.ogeler.size() > max_elements)
    return std::unexpected(gecersiz_istek(invalid_line_count_text));
  const auto code_page = choose_code_page(request);
  if (!code_page) return std::unexpected(gecersiz_istek(encoding_mismatch_text));
  const auto qr_count = std::count_if(request.ogeler.begin(), request.ogeler.end(),
                                      [](const YerelOge& item) { return std::holds_alternative<yerel_oge::Qr>(item); });
  if (qr_count != 1) return std::unexpected(gecersiz_istek(one_qr_required_text));

  EscPosBytes out;
  // Initialise, print area 384 dots wide, no extra character spacing.
  append_bytes(out, {0x1B, 0x40, 0x1D, 0x57, 0x80, 0x01, 0x1B, 0x20, 0x00});
  if (code_page->cancel_kanji) append_bytes(out, {0x1C, 0x2E});
  if (code_page->table) append_bytes(out, {0x1B, 0x74, *code_page->table});
  if (request.satir_araligi_nokta > 0) append_bytes(out, {0x1B, 0x33, request.satir_araligi_nokta});

  for (const YerelOge& item : request.ogeler) {
    if (const auto* qr = std::get_if<yerel_oge::Qr>(&item)) {
      if (!valid_qr(*qr)) return std::unexpected(gecersiz_istek(invalid_qr_text));
      append_bytes(out, {0x1B, 0x61, 0x01});
      append_qr_commands(out, qr->veri, qr->modul);
    } else {
      const auto& line = std::get<yerel_oge::Metin>(item);
      if (!valid_line(line)) return std::unexpected(gecersiz_istek(invalid_line_text));
      append_line(out, line, code_page->encoding);
    }
  }

  append_bytes(out, {0x1B, 0x61, 0x00});
  // The paper advance as line-spacing steps, then the default spacing back even without a step.
  std::uint64_t advance = std::uint64_t{mm_to_dots(request.alt_bosluk_mm)} + mm_to_dots(request.alt_ilerletme_mm);
  while (advance > 0) {
    const auto step = static_cast<std::uint8_t>(std::min<std::uint64_t>(advance, 255));
    append_bytes(out, {0x1B, 0x33, step, 0x0A});
    advance -= step;
  }
  append_bytes(out, {0x1B, 0x32});
  if (request.kagidi_kes) append_cut(out);
  return out;
}

} // namespace lumbex
