// The settings' sub-records (paper and print options, known Bluetooth device, custom reply command):
// readers that skip unknown keys, writers in declaration order, and the default Bluetooth options.
#include "ayarlar/records.hpp"
#include "ayarlar/records_reading.hpp"

namespace lumbex {

namespace {

constexpr std::string_view yazici_ayarlari_keys[] = {"paper_width_mm", "dpi", "print_speed", "darkness"};
constexpr std::string_view bluetooth_keys[] = {"bilinen_cihaz_id", "bilinen_cihaz_adi", "hizli_baglan_timeout",
                                               "baglan_deneme_sayisi"};
constexpr std::string_view ozel_komut_keys[] = {"name", "description", "response_template", "enabled"};

} // namespace

BluetoothAyarlari default_bluetooth_settings() {
  return BluetoothAyarlari{"ba6f514b-8156-096a-3d01-856a5c4e1a7f", "BTYaz", 15, 3};
}

json::Result<YaziciAyarlari> read_yazici_ayarlari(json::Reader& r) {
  static constexpr RecordShape shape{"struct YaziciAyarlari", "struct YaziciAyarlari with 4 elements",
                                     yazici_ayarlari_keys};
  std::optional<std::uint32_t> paper_width_mm, dpi;
  std::optional<std::string> print_speed;
  std::optional<std::uint8_t> darkness;
  const auto read_field = [&](std::size_t i, json::Reader& v) -> json::Status {
    const auto name = yazici_ayarlari_keys[i];
    switch (i) {
    case 0: return json::read_field_once(paper_width_mm, name, [&] { return v.read_u32(); });
    case 1: return json::read_field_once(dpi, name, [&] { return v.read_u32(); });
    case 2: return json::read_field_once(print_speed, name, [&] { return v.read_string(); });
    default: return json::read_field_once(darkness, name, [&] { return v.read_u8(); });
    }
  };
  const auto check_missing = [&] {
    return first_missing({{paper_width_mm.has_value(), "paper_width_mm"},
                          {dpi.has_value(), "dpi"},
                          {print_speed.has_value(), "print_speed"},
                          {darkness.has_value(), "darkness"}});
  };
  if (auto st = read_record(r, shape, read_field, check_missing); !st) return std::unexpected(std::move(st).error());
  return YaziciAyarlari{*paper_width_mm, *dpi, std::move(*print_speed), *darkness};
}

json::Result<BluetoothAyarlari> read_bluetooth_ayarlari(json::Reader& r) {
  static constexpr RecordShape shape{"struct BluetoothAyarlari", "struct BluetoothAyarlari with 4 elements",
                                     bluetooth_keys};
  std::optional<std::optional<std::string>> bilinen_cihaz_id;
  std::optional<std::string> bilinen_cihaz_adi;
  std::optional<std::uint64_t> hizli_baglan_timeout;
  std::optional<std::uint8_t> baglan_deneme_sayisi;
  const auto read_field = [&](std::size_t i, json::Reader& v) -> json::Status {
    const auto name = bluetooth_keys[i];
    switch (i) {
    case 0: return json::read_field_once(bilinen_cihaz_id, name, [&] { return v.read_optional_string(); });
    case 1: return json::read_field_once(bilinen_cihaz_adi, name, [&] { return v.read_string(); });
    case 2: return json::read_field_once(hizli_baglan_timeout, name, [&] { return v.read_u64(); });
    default: return json::read_field_once(baglan_deneme_sayisi, name, [&] { return v.read_u8(); });
    }
  };
  const auto check_missing = [&] {
    return first_missing({{bilinen_cihaz_adi.has_value(), "bilinen_cihaz_adi"},
                          {hizli_baglan_timeout.has_value(), "hizli_baglan_timeout"},
                          {baglan_deneme_sayisi.has_value(), "baglan_deneme_sayisi"}});
  };
  if (auto st = read_record(r, shape, read_field, check_missing); !st) return std::unexpected(std::move(st).error());
  return BluetoothAyarlari{bilinen_cihaz_id ? std::move(*bilinen_cihaz_id) : std::nullopt,
                           std::move(*bilinen_cihaz_adi), *hizli_baglan_timeout, *baglan_deneme_sayisi};
}

json::Result<OzelKomut> read_ozel_komut(json::Reader& r) {
  static constexpr RecordShape shape{"struct OzelKomut", "struct OzelKomut with 4 elements", ozel_komut_keys};
  std::optional<std::string> name, description, response_template;
  std::optional<bool> enabled;
  const auto read_field = [&](std::size_t i, json::Reader& v) -> json::Status {
    const auto key = ozel_komut_keys[i];
    switch (i) {
    case 0: return json::read_field_once(name, key, [&] { return v.read_string(); });
    case 1: return json::read_field_once(description, key, [&] { return v.read_string(); });
    case 2: return json::read_field_once(response_template, key, [&] { return v.read_string(); });
    default: return json::read_field_once(enabled, key, [&] { return v.read_bool(); });
    }
  };
  const auto check_missing = [&] {
    return first_missing({{name.has_value(), "name"},
                          {description.has_value(), "description"},
                          {response_template.has_value(), "response_template"},
                          {enabled.has_value(), "enabled"}});
  };
  if (auto st = read_record(r, shape, read_field, check_missing); !st) return std::unexpected(std::move(st).error());
  return OzelKomut{std::move(*name), std::move(*description), std::move(*response_template), *enabled};
}

json::Result<std::vector<OzelKomut>> read_ozel_komut_list(json::Reader& r) { return r.read_vector(read_ozel_komut); }

void write_yazici_ayarlari(json::Writer& w, const YaziciAyarlari& a) {
  w.begin_object();
  w.key("paper_width_mm");
  w.unsigned_number(a.paper_width_mm);
  w.key("dpi");
  w.unsigned_number(a.dpi);
  w.key("print_speed");
  w.string(a.print_speed);
  w.key("darkness");
  w.unsigned_number(a.darkness);
  w.end_object();
}

void write_bluetooth_ayarlari(json::Writer& w, const BluetoothAyarlari& b) {
  w.begin_object();
  w.key("bilinen_cihaz_id");
  w.optional_string(b.bilinen_cihaz_id);
  w.key("bilinen_cihaz_adi");
  w.string(b.bilinen_cihaz_adi);
  w.key("hizli_baglan_timeout");
  w.unsigned_number(b.hizli_baglan_timeout);
  w.key("baglan_deneme_sayisi");
  w.unsigned_number(b.baglan_deneme_sayisi);
  w.end_object();
}

void write_ozel_komut(json::Writer& w, const OzelKomut& k) {
  w.begin_object();
  w.key("name");
  w.string(k.name);
  w.key("description");
  w.string(k.description);
  w.key("response_template");
  w.string(k.response_template);
  w.key("enabled");
  w.boolean(k.enabled);
  w.end_object();
}

std::string serialize_ozel_komut(const OzelKomut& k) {
  return json::to_text(json::Style::compact, [&](json::Writer& w) { write_ozel_komut(w, k); });
}

} // namespace lumbex
