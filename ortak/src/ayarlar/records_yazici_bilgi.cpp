// The printer record and its connection kind: readers (Turkish keys or English aliases, unknown keys
// skipped) and writers (Turkish keys in declaration order).
#include "ayarlar/records.hpp"
#include "ayarlar/records_reading.hpp"

namespace lumbex {

namespace {

constexpr std::string_view kind_names[] = {"USB", "Bluetooth", "Network"};
constexpr std::string_view yazici_keys[] = {"isim",  "surucu_adi",    "port_adi",         "varsayilan_mi",
                                            "durum", "baglanti_turu", "bluetooth_kimligi"};
constexpr std::string_view yazici_aliases[] = {"name",   "driver_name",     "port_name",   "is_default",
                                               "status", "connection_type", "bluetooth_id"};

} // namespace

std::string_view baglanti_turu_text(BaglantiTuru kind) { return kind_names[static_cast<std::size_t>(kind)]; }

json::Result<BaglantiTuru> read_baglanti_turu(json::Reader& r) {
  auto index = r.read_unit_variant(kind_names);
  if (!index) return std::unexpected(std::move(index).error());
  return static_cast<BaglantiTuru>(*index);
}

json::Result<YaziciBilgi> read_yazici_bilgi(json::Reader& r) {
  static constexpr RecordShape shape{"struct YaziciBilgi", "struct YaziciBilgi with 7 elements", yazici_keys,
                                     yazici_aliases};
  std::optional<std::string> isim, surucu_adi, durum;
  std::optional<std::optional<std::string>> port_adi, bluetooth_kimligi;
  std::optional<bool> varsayilan_mi;
  std::optional<BaglantiTuru> baglanti_turu;
  const auto read_field = [&](std::size_t i, json::Reader& v) -> json::Status {
    const auto name = yazici_keys[i];
    switch (i) {
    case 0: return json::read_field_once(isim, name, [&] { return v.read_string(); });
    case 1: return json::read_field_once(surucu_adi, name, [&] { return v.read_string(); });
    case 2: return json::read_field_once(port_adi, name, [&] { return v.read_optional_string(); });
    case 3: return json::read_field_once(varsayilan_mi, name, [&] { return v.read_bool(); });
    case 4: return json::read_field_once(durum, name, [&] { return v.read_string(); });
    case 5: return json::read_field_once(baglanti_turu, name, [&] { return read_baglanti_turu(v); });
    default: return json::read_field_once(bluetooth_kimligi, name, [&] { return v.read_optional_string(); });
    }
  };
  const auto check_missing = [&] {
    return first_missing({{isim.has_value(), "isim"},
                          {surucu_adi.has_value(), "surucu_adi"},
                          {varsayilan_mi.has_value(), "varsayilan_mi"},
                          {durum.has_value(), "durum"},
                          {baglanti_turu.has_value(), "baglanti_turu"}});
  };
  if (auto st = read_record(r, shape, read_field, check_missing); !st) return std::unexpected(std::move(st).error());
  return YaziciBilgi{std::move(*isim),
                     std::move(*surucu_adi),
                     port_adi ? std::move(*port_adi) : std::nullopt,
                     *varsayilan_mi,
                     std::move(*durum),
                     *baglanti_turu,
                     bluetooth_kimligi ? std::move(*bluetooth_kimligi) : std::nullopt};
}

json::Result<std::optional<YaziciBilgi>> read_optional_yazici_bilgi(json::Reader& r) {
  return r.read_optional(read_yazici_bilgi);
}

json::Result<std::vector<YaziciBilgi>> read_yazici_bilgi_list(json::Reader& r) {
  return r.read_vector(read_yazici_bilgi);
}

json::Result<YaziciBilgi> parse_yazici_bilgi_text(std::string_view text) {
  return json::read_text(text, read_yazici_bilgi);
}

json::Result<YaziciBilgi> parse_yazici_bilgi(const json::Value& value) {
  return json::read_from_value(value, read_yazici_bilgi);
}

json::Result<std::vector<YaziciBilgi>> parse_yazici_bilgi_list_text(std::string_view text) {
  return json::read_text(text, read_yazici_bilgi_list);
}

void write_yazici_bilgi(json::Writer& w, const YaziciBilgi& y) {
  w.begin_object();
  w.key("isim");
  w.string(y.isim);
  w.key("surucu_adi");
  w.string(y.surucu_adi);
  w.key("port_adi");
  w.optional_string(y.port_adi);
  w.key("varsayilan_mi");
  w.boolean(y.varsayilan_mi);
  w.key("durum");
  w.string(y.durum);
  w.key("baglanti_turu");
  w.string(baglanti_turu_text(y.baglanti_turu));
  w.key("bluetooth_kimligi");
  w.optional_string(y.bluetooth_kimligi);
  w.end_object();
}

void write_optional_yazici_bilgi(json::Writer& w, const std::optional<YaziciBilgi>& y) {
  if (y) write_yazici_bilgi(w, *y);
  else w.null();
}

void write_yazici_bilgi_list(json::Writer& w, const std::vector<YaziciBilgi>& list) {
  w.begin_array();
  for (const auto& y : list) write_yazici_bilgi(w, y);
  w.end_array();
}

std::string serialize_yazici_bilgi_compact(const YaziciBilgi& y) {
  return json::to_text(json::Style::compact, [&](json::Writer& w) { write_yazici_bilgi(w, y); });
}

std::string serialize_yazici_bilgi_pretty(const YaziciBilgi& y) {
  return json::to_text(json::Style::pretty, [&](json::Writer& w) { write_yazici_bilgi(w, y); });
}

json::Value serialize_yazici_bilgi_value(const YaziciBilgi& y) {
  return json::to_value([&](json::Writer& w) { write_yazici_bilgi(w, y); });
}

std::string serialize_yazici_bilgi_list_compact(const std::vector<YaziciBilgi>& list) {
  return json::to_text(json::Style::compact, [&](json::Writer& w) { write_yazici_bilgi_list(w, list); });
}

std::string serialize_yazici_bilgi_list_pretty(const std::vector<YaziciBilgi>& list) {
  return json::to_text(json::Style::pretty, [&](json::Writer& w) { write_yazici_bilgi_list(w, list); });
}

} // namespace lumbex
