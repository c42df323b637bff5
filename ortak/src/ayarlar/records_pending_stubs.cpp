// Temporary bodies so that dependent modules link while the settings records are being finished.
#include "ayarlar/records.hpp"

namespace lumbex {

namespace {
json::Error pending() { return json::Error{"settings records not yet available", std::nullopt}; }
} // namespace

std::string_view baglanti_turu_text(BaglantiTuru k) {
  switch (k) {
  case BaglantiTuru::USB: return "USB";
  case BaglantiTuru::Bluetooth: return "Bluetooth";
  case BaglantiTuru::Network: return "Network";
  }
  return "USB";
}
json::Result<BaglantiTuru> read_baglanti_turu(json::Reader&) { return std::unexpected(pending()); }
json::Result<YaziciBilgi> read_yazici_bilgi(json::Reader&) { return std::unexpected(pending()); }
json::Result<std::optional<YaziciBilgi>> read_optional_yazici_bilgi(json::Reader&) { return std::unexpected(pending()); }
json::Result<std::vector<YaziciBilgi>> read_yazici_bilgi_list(json::Reader&) { return std::unexpected(pending()); }
json::Result<YaziciBilgi> parse_yazici_bilgi_text(std::string_view) { return std::unexpected(pending()); }
json::Result<YaziciBilgi> parse_yazici_bilgi(const json::Value&) { return std::unexpected(pending()); }
json::Result<std::vector<YaziciBilgi>> parse_yazici_bilgi_list_text(std::string_view) { return std::unexpected(pending()); }
void write_yazici_bilgi(json::Writer&, const YaziciBilgi&) {}
void write_optional_yazici_bilgi(json::Writer&, const std::optional<YaziciBilgi>&) {}
void write_yazici_bilgi_list(json::Writer&, const std::vector<YaziciBilgi>&) {}
std::string serialize_yazici_bilgi_compact(const YaziciBilgi&) { return {}; }
std::string serialize_yazici_bilgi_pretty(const YaziciBilgi&) { return {}; }
json::Value serialize_yazici_bilgi_value(const YaziciBilgi&) { return {}; }
std::string serialize_yazici_bilgi_list_compact(const std::vector<YaziciBilgi>&) { return {}; }
std::string serialize_yazici_bilgi_list_pretty(const std::vector<YaziciBilgi>&) { return {}; }
BluetoothAyarlari default_bluetooth_settings() { return {"ba6f514b-8156-096a-3d01-856a5c4e1a7f", "BTYaz", 15, 3}; }
json::Result<YaziciAyarlari> read_yazici_ayarlari(json::Reader&) { return std::unexpected(pending()); }
json::Result<BluetoothAyarlari> read_bluetooth_ayarlari(json::Reader&) { return std::unexpected(pending()); }
json::Result<OzelKomut> read_ozel_komut(json::Reader&) { return std::unexpected(pending()); }
json::Result<std::vector<OzelKomut>> read_ozel_komut_list(json::Reader&) { return std::unexpected(pending()); }
void write_yazici_ayarlari(json::Writer&, const YaziciAyarlari&) {}
void write_bluetooth_ayarlari(json::Writer&, const BluetoothAyarlari&) {}
void write_ozel_komut(json::Writer&, const OzelKomut&) {}
std::string serialize_ozel_komut(const OzelKomut&) { return {}; }
Ayarlar default_settings() { return {}; }
std::expected<void, std::string> validate_settings(const Ayarlar&) { return {}; }
json::Result<Ayarlar> read_ayarlar(json::Reader&) { return std::unexpected(pending()); }
json::Result<Ayarlar> parse_ayarlar_bytes(std::string_view) { return std::unexpected(pending()); }
json::Result<Ayarlar> parse_ayarlar_text(std::string_view) { return std::unexpected(pending()); }
json::Result<Ayarlar> parse_ayarlar(const json::Value&) { return std::unexpected(pending()); }
void write_ayarlar(json::Writer&, const Ayarlar&) {}
std::string serialize_ayarlar_pretty(const Ayarlar&) { return {}; }
std::string serialize_ayarlar_compact(const Ayarlar&) { return {}; }
json::Value serialize_ayarlar_value(const Ayarlar&) { return {}; }

} // namespace lumbex
