#include "baski/png_istegi.hpp"

#include "ayarlar/records_reading.hpp"
#include "json/writer.hpp"
#include "platform/sha256.hpp"
#include "printer/goruntu/base64.hpp"
#include "printer/goruntu/png.hpp"

#include <array>
#include <cmath>

namespace lumbex {
namespace {

constexpr std::size_t field_count = 16;
constexpr std::size_t required_count = 6;
constexpr std::string_view png_fields[field_count] = {
    "is_kimligi",    "png",          "css_genislik", "olcek",      "sol_bosluk", "ust_bosluk",
    "baski_yontemi", "alt_ilerletme_mm", "kagidi_kes", "alt_bosluk_mm", "hedef_yazici", "sabit_ust_px",
    "on_baski",      "sabit_imza",   "hizli",        "qr_kutulari"};
constexpr std::string_view qr_fields[] = {"x", "y", "boy", "moduller"};
constexpr std::string_view yontemler[] = {"resim", "escpos"};

template <class T> json::Status take(json::Result<T> read, T& into) {
  if (!read) return std::unexpected(std::move(read).error());
  into = std::move(*read);
  return {};
}

json::Result<BaskiYontemi> read_baski_yontemi(json::Reader& reader) {
  auto text = reader.read_string();
  if (!text) return std::unexpected(std::move(text).error());
  if (*text == "resim") return BaskiYontemi::resim;
  if (*text == "escpos") return BaskiYontemi::escpos;
  return std::unexpected(json::unknown_variant(*text, yontemler));
}

// Reads a record of the print requests: unknown keys refused, a key met twice refused, the
// first `required` fields required in both forms; `field(index, reader)` reads each field.
json::Status read_request_record(json::Reader& reader, std::string_view expecting, std::string_view length_expecting,
                                 std::span<const std::string_view> names, std::size_t required,
                                 const std::function<json::Status(std::size_t, json::Reader&)>& field) {
  std::array<bool, field_count> seen{};
  const RecordShape shape{expecting, length_expecting, names, {}, true, required};
  return read_record(
      reader, shape,
      [&](std::size_t index, json::Reader& value) -> json::Status {
        if (seen[index]) return std::unexpected(json::duplicate_field(names[index]));
        seen[index] = true;
        return field(index, value);
      },
      [&]() -> json::Status {
        for (std::size_t i = 0; i < required; ++i)
          if (!seen[i]) return std::unexpected(json::missing_field(names[i]));
        return {};
      });
}

json::Result<QrAlani> read_qr_alani(json::Reader& reader) {
  QrAlani alan;
  auto status = read_request_record(reader, "struct QrAlani", "struct QrAlani with 4 elements", qr_fields, 4,
                            [&](std::size_t index, json::Reader& value) -> json::Status {
                              switch (index) {
                              case 0: return take(value.read_f32(), alan.x);
                              case 1: return take(value.read_f32(), alan.y);
                              case 2: return take(value.read_f32(), alan.boy);
                              default:
                                return take(value.read_vector([](json::Reader& row) { return row.read_string(); }),
                                            alan.moduller);
                              }
                            });
  if (!status) return std::unexpected(std::move(status).error());
  return alan;
}

bool in_range(float value, float low, float high) { return std::isfinite(value) && value >= low && value <= high; }

bool is_ascii_alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool valid_job_id(std::string_view id) {
  if (id.empty() || id.size() > 100) return false;
  for (char c : id)
    if (!is_ascii_alnum(c) && c != ':' && c != '-') return false;
  return true;
}

bool valid_signature(std::string_view signature) {
  if (signature.size() > 64) return false;
  for (char c : signature)
    if (!is_ascii_alnum(c)) return false;
  return true;
}

// The first failing check's message, in the fixed order of the checks before decoding.
std::optional<std::string_view> check_fields(const PngIstegi& istek) {
  if (!valid_job_id(istek.is_kimligi)) return "İş kimliği geçersiz.";
  if (!in_range(istek.css_genislik, 20, 2000) || !in_range(istek.olcek, 10, 300) ||
      !in_range(istek.sol_bosluk, 0, 200) || !in_range(istek.ust_bosluk, 0, 200))
    return "Baskı ölçüsü geçersiz.";
  if (!in_range(istek.alt_ilerletme_mm, 0, 20)) return "Alt ilerletme 0–20 mm arasında olmalı.";
  if (!in_range(istek.alt_bosluk_mm, 0, 10)) return "Alt boşluk 0–10 mm arasında olmalı.";
  if (!valid_signature(istek.sabit_imza)) return "Sabit kısım özeti geçersiz.";
  if (!in_range(istek.sabit_ust_px, 0, 2000)) return "Sabit üst kısım geçersiz.";
  if (istek.qr_kutulari.size() > 8 || !validate_qr_boxes(istek.qr_kutulari)) return "QR alanı geçersiz.";
  return std::nullopt;
}

} // namespace

json::Result<PngIstegi> read_png_istegi(json::Reader& reader) {
  PngIstegi istek;
  auto status = read_request_record(
      reader, "struct PngIstegi", "struct PngIstegi with 16 elements", png_fields, required_count,
      [&](std::size_t index, json::Reader& value) -> json::Status {
        switch (index) {
        case 0: return take(value.read_string(), istek.is_kimligi);
        case 1: return take(value.read_string(), istek.png);
        case 2: return take(value.read_f32(), istek.css_genislik);
        case 3: return take(value.read_f32(), istek.olcek);
        case 4: return take(value.read_f32(), istek.sol_bosluk);
        case 5: return take(value.read_f32(), istek.ust_bosluk);
        case 6: return take(read_baski_yontemi(value), istek.baski_yontemi);
        case 7: return take(value.read_f32(), istek.alt_ilerletme_mm);
        case 8: return take(value.read_bool(), istek.kagidi_kes);
        case 9: return take(value.read_f32(), istek.alt_bosluk_mm);
        case 10: return take(value.read_optional(read_yazici_bilgi), istek.hedef_yazici);
        case 11: return take(value.read_f32(), istek.sabit_ust_px);
        case 12: return take(value.read_bool(), istek.on_baski);
        case 13: return take(value.read_string(), istek.sabit_imza);
        case 14: return take(value.read_bool(), istek.hizli);
        default: return take(value.read_vector(read_qr_alani), istek.qr_kutulari);
        }
      });
  if (!status) return std::unexpected(std::move(status).error());
  return istek;
}

bool validate_qr_boxes(const std::vector<QrAlani>& kutular) {
  for (const QrAlani& alan : kutular) {
    if (!in_range(alan.x, 0, 5000) || !in_range(alan.y, 0, 5000) || !in_range(alan.boy, 0, 5000)) return false;
    const std::size_t rows = alan.moduller.size();
    if (rows < 21 || rows > 177) return false;
    for (const std::string& row : alan.moduller) {
      if (row.size() != rows) return false;
      for (char c : row)
        if (c != '0' && c != '1') return false;
    }
  }
  return true;
}

std::string serialize_png_request_for_digest(const PngIstegi& istek) {
  std::string out;
  out.reserve(128);
  json::TextWriter w(out, json::Style::compact);
  w.begin_object();
  w.key("is_kimligi");
  w.string(istek.is_kimligi);
  w.key("png");
  w.string(istek.png);
  w.key("css_genislik");
  w.f32(istek.css_genislik);
  w.key("olcek");
  w.f32(istek.olcek);
  w.key("sol_bosluk");
  w.f32(istek.sol_bosluk);
  w.key("ust_bosluk");
  w.f32(istek.ust_bosluk);
  w.key("baski_yontemi");
  w.string(istek.baski_yontemi == BaskiYontemi::resim ? "resim" : "escpos");
  w.key("alt_ilerletme_mm");
  w.f32(istek.alt_ilerletme_mm);
  w.key("kagidi_kes");
  w.boolean(istek.kagidi_kes);
  w.key("alt_bosluk_mm");
  w.f32(istek.alt_bosluk_mm);
  w.key("hedef_yazici");
  write_optional_yazici_bilgi(w, istek.hedef_yazici);
  w.key("sabit_ust_px");
  w.f32(istek.sabit_ust_px);
  w.key("on_baski");
  w.boolean(istek.on_baski);
  w.key("sabit_imza");
  w.string(istek.sabit_imza);
  w.key("hizli");
  w.boolean(istek.hizli);
  w.key("qr_kutulari");
  w.begin_array();
  for (const QrAlani& alan : istek.qr_kutulari) {
    w.begin_object();
    w.key("x");
    w.f32(alan.x);
    w.key("y");
    w.f32(alan.y);
    w.key("boy");
    w.f32(alan.boy);
    w.key("moduller");
    w.string_array(alan.moduller);
    w.end_object();
  }
  w.end_array();
  w.end_object();
  return out;
}

std::expected<CozulenPngIstegi, BaskiHatasi> parse_png_request(const std::optional<std::string>& data) {
  if (!data) return std::unexpected(gecersiz_istek("Baskı verisi eksik."));
  auto read = json::read_text(*data, read_png_istegi);
  if (!read) return std::unexpected(gecersiz_istek("Baskı verisi geçersiz."));
  CozulenPngIstegi sonuc;
  sonuc.istek = std::move(*read);
  if (auto message = check_fields(sonuc.istek)) return std::unexpected(gecersiz_istek(*message));

  auto bytes = decode_base64_image(sonuc.istek.png);
  if (!bytes) return std::unexpected(gecersiz_istek(bytes.error()));
  auto goruntu = decode_png_to_gray(*bytes);
  if (!goruntu) return std::unexpected(gecersiz_istek(goruntu.error()));
  sonuc.goruntu = std::move(*goruntu);

  sonuc.ozet = platform::sha256(serialize_png_request_for_digest(sonuc.istek));
  return sonuc;
}

} // namespace lumbex
