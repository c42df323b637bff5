// The settings record: defaults, validation, the strict reader (unknown top-level keys refused,
// missing `selected_printer` none, missing `bluetooth_settings` the default) and the writers.
#include "ayarlar/records.hpp"
#include "ayarlar/records_reading.hpp"

namespace lumbex {

namespace {

constexpr std::string_view ayarlar_keys[] = {"debug_mode",      "max_message_size", "timeout_seconds",
                                             "allowed_origins", "custom_commands",  "app_version",
                                             "selected_printer", "printer_settings", "bluetooth_settings"};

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
  static constexpr RecordShape shape{"struct Ayarlar", "struct Ayarlar with 9 elements", ayarlar_keys, {}, true, 8};
  std::optional<bool> debug_mode;
  std::optional<std::uint64_t> max_message_size, timeout_seconds;
  std::optional<std::vector<std::string>> allowed_origins;
  std::optional<std::vector<OzelKomut>> custom_commands;
  std::optional<std::string> app_version;
  std::optional<std::optional<YaziciBilgi>> selected_printer;
  std::optional<YaziciAyarlari> printer_settings;
  std::optional<BluetoothAyarlari> bluetooth_settings;
  const auto read_field = [&](std::size_t i, json::Reader& v) -> json::Status {
    const auto name = ayarlar_keys[i];
    switch (i) {
    case 0: return json::read_field_once(debug_mode, name, [&] { return v.read_bool(); });
    case 1: return json::read_field_once(max_message_size, name, [&] { return v.read_usize(); });
    case 2: return json::read_field_once(timeout_seconds, name, [&] { return v.read_u64(); });
    case 3:
      return json::read_field_once(allowed_origins, name,
                                   [&] { return v.read_vector([](json::Reader& e) { return e.read_string(); }); });
    case 4: return json::read_field_once(custom_commands, name, [&] { return read_ozel_komut_list(v); });
    case 5: return json::read_field_once(app_version, name, [&] { return v.read_string(); });
    case 6: return json::read_field_once(selected_printer, name, [&] { return read_optional_yazici_bilgi(v); });
    case 7: return json::read_field_once(printer_settings, name, [&] { return read_yazici_ayarlari(v); });
    default: return json::read_field_once(bluetooth_settings, name, [&] { return read_bluetooth_ayarlari(v); });
    }
  };
  const auto check_missing = [&] {
    return first_missing({{debug_mode.has_value(), "debug_mode"},
                          {max_message_size.has_value(), "max_message_size"},
                          {timeout_seconds.has_value(), "timeout_seconds"},
                          {allowed_origins.has_value(), "allowed_origins"},
                          {custom_commands.has_value(), "custom_commands"},
                          {app_version.has_value(), "app_version"},
                          {printer_settings.has_value(), "printer_settings"}});
  };
  if (auto st = read_record(r, shape, read_field, check_missing); !st) return std::unexpected(std::move(st).error());
  Ayarlar a;
  a.debug_mode = *debug_mode;
  a.max_message_size = *max_message_size;
  a.timeout_seconds = *timeout_seconds;
  a.allowed_origins = std::move(*allowed_origins);
  a.custom_commands = std::move(*custom_commands);
  a.app_version = std::move(*app_version);
  a.selected_printer = selected_printer ? std::move(*selected_printer) : std::nullopt;
  a.printer_settings = std::move(*printer_settings);
  a.bluetooth_settings = bluetooth_settings ? std::move(*bluetooth_settings) : default_bluetooth_settings();
  return a;
}

json::Result<Ayarlar> parse_ayarlar_bytes(std::string_view bytes) { return json::read_text(bytes, read_ayarlar); }

// Text is read by the same strict reader: its strings are checked as UTF-8 like the bytes entry's.
json::Result<Ayarlar> parse_ayarlar_text(std::string_view text) { return json::read_text(text, read_ayarlar); }

json::Result<Ayarlar> parse_ayarlar(const json::Value& value) { return json::read_from_value(value, read_ayarlar); }

void write_ayarlar(json::Writer& w, const Ayarlar& a) {
  w.begin_object();
  w.key("debug_mode");
  w.boolean(a.debug_mode);
  w.key("max_message_size");
  w.unsigned_number(a.max_message_size);
  w.key("timeout_seconds");
  w.unsigned_number(a.timeout_seconds);
  w.key("allowed_origins");
  w.string_array(a.allowed_origins);
  w.key("custom_commands");
  w.begin_array();
  for (const auto& k : a.custom_commands) write_ozel_komut(w, k);
  w.end_array();
  w.key("app_version");
  w.string(a.app_version);
  w.key("selected_printer");
  write_optional_yazici_bilgi(w, a.selected_printer);
  w.key("printer_settings");
  write_yazici_ayarlari(w, a.printer_settings);
  w.key("bluetooth_settings");
  write_bluetooth_ayarlari(w, a.bluetooth_settings);
  w.end_object();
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
