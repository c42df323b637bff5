// The settings record: defaults, validation and its description (unknown top-level keys refused,
// missing `selected_printer` none, missing `bluetooth_settings` the default).
#include "ayarlar/records.hpp"
#include "json/record.hpp"

namespace lumbex {

namespace {

constexpr auto ayarlar_record =
    json::record<Ayarlar>(
        "Ayarlar", json::field("debug_mode", &Ayarlar::debug_mode),
        json::field("max_message_size", &Ayarlar::max_message_size, json::usize),
        json::field("timeout_seconds", &Ayarlar::timeout_seconds),
        json::field("allowed_origins", &Ayarlar::allowed_origins),
        json::field("custom_commands", &Ayarlar::custom_commands, json::list(ozel_komut_json)),
        json::field("app_version", &Ayarlar::app_version),
        json::field("selected_printer", &Ayarlar::selected_printer, json::optional(yazici_bilgi_json)),
        json::field("printer_settings", &Ayarlar::printer_settings, yazici_ayarlari_json),
        json::field("bluetooth_settings", &Ayarlar::bluetooth_settings, bluetooth_ayarlari_json)
            .or_default(default_bluetooth_settings))
        .deny_unknown();

} // namespace

Ayarlar default_settings() {
  Ayarlar a;
  a.debug_mode = false;
  a.max_message_size = 1048576;
  a.timeout_seconds = 30;
  a.allowed_origins = {"chrome-extension://kapolimbenjofadigecphanblokimjep"};
  a.custom_commands = {OzelKomut{"greeting", "Selam komutu", "Merhaba! Zamanım: {timestamp}", true}};
  a.app_version = "1.0.0";
  a.selected_printer = std::nullopt;
  a.printer_settings = YaziciAyarlari{58, 203, "normal", 5};
  a.bluetooth_settings = default_bluetooth_settings();
  return a;
}

std::expected<void, std::string> validate_settings(const Ayarlar& a) {
  if (a.max_message_size < 1024 || a.max_message_size > 1048576 || a.timeout_seconds < 5 || a.timeout_seconds > 300)
    return std::unexpected("Mesaj sınırı 1 KB–1 MB, süre 5–300 saniye olmalı.");
  const auto& p = a.printer_settings;
  const bool width_ok = p.paper_width_mm == 58 || p.paper_width_mm == 80 || p.paper_width_mm == 110;
  const bool dpi_ok = p.dpi == 203 || p.dpi == 300 || p.dpi == 600;
  if (!width_ok || !dpi_ok || p.darkness > 15) return std::unexpected("Geçersiz yazıcı ayarı.");
  return {};
}

json::Result<Ayarlar> read_ayarlar(json::Reader& r) {
  return ayarlar_record.read(r);
}

json::Result<Ayarlar> parse_ayarlar_bytes(std::string_view bytes) {
  return json::read_text(bytes, read_ayarlar);
}

// Text is read by the same strict reader: its strings are checked as UTF-8 like the bytes entry's.
json::Result<Ayarlar> parse_ayarlar_text(std::string_view text) {
  return json::read_text(text, read_ayarlar);
}

json::Result<Ayarlar> parse_ayarlar(const json::Value& value) {
  return json::read_from_value(value, read_ayarlar);
}

void write_ayarlar(json::Writer& w, const Ayarlar& a) {
  ayarlar_record.write(w, a);
}

std::string serialize_ayarlar_pretty(const Ayarlar& a) {
  return json::to_text(json::Style::pretty, [&](json::Writer& w) { write_ayarlar(w, a); });
}

std::string serialize_ayarlar_compact(const Ayarlar& a) {
  return json::to_text(json::Style::compact, [&](json::Writer& w) { write_ayarlar(w, a); });
}

json::Value serialize_ayarlar_value(const Ayarlar& a) {
  return json::to_value([&](json::Writer& w) { write_ayarlar(w, a); });
}

} // namespace lumbex
