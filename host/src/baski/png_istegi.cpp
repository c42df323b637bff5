#include "baski/png_istegi.hpp"

#include "json/record.hpp"
#include "platform/sha256.hpp"
#include "printer/goruntu/base64.hpp"
#include "printer/goruntu/png.hpp"

#include <cmath>

namespace lumbex {
namespace {

constexpr std::string_view method_names[] = {"resim", "escpos"};

constexpr auto qr_alani_record =
    json::record<QrAlani>("QrAlani", json::field("x", &QrAlani::x), json::field("y", &QrAlani::y),
                          json::field("boy", &QrAlani::boy), json::field("moduller", &QrAlani::moduller))
        .deny_unknown();

// Unknown and repeated keys refused; the first six fields required, the others with their defaults.
constexpr auto png_istegi_record =
    json::record<PngIstegi>(
        "PngIstegi", json::field("is_kimligi", &PngIstegi::is_kimligi), json::field("png", &PngIstegi::png),
        json::field("css_genislik", &PngIstegi::css_genislik), json::field("olcek", &PngIstegi::olcek),
        json::field("sol_bosluk", &PngIstegi::sol_bosluk), json::field("ust_bosluk", &PngIstegi::ust_bosluk),
        json::field("baski_yontemi", &PngIstegi::baski_yontemi, json::enumeration<BaskiYontemi>(method_names))
            .or_default(),
        json::field("alt_ilerletme_mm", &PngIstegi::alt_ilerletme_mm).or_default(),
        json::field("kagidi_kes", &PngIstegi::kagidi_kes).or_default(),
        json::field("alt_bosluk_mm", &PngIstegi::alt_bosluk_mm).or_default(),
        json::field("hedef_yazici", &PngIstegi::hedef_yazici, json::optional(yazici_bilgi_record)).or_default(),
        json::field("sabit_ust_px", &PngIstegi::sabit_ust_px).or_default(),
        json::field("on_baski", &PngIstegi::on_baski).or_default(),
        json::field("sabit_imza", &PngIstegi::sabit_imza).or_default(),
        json::field("hizli", &PngIstegi::hizli).or_default(),
        json::field("qr_kutulari", &PngIstegi::qr_kutulari, json::list(qr_alani_record)).or_default())
        .deny_unknown();

bool in_range(float value, float low, float high) {
  return std::isfinite(value) && value >= low && value <= high;
}

bool is_ascii_alnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool valid_signature(std::string_view signature) {
  if (signature.size() > 64) return false;
  for (char c : signature)
    if (!is_ascii_alnum(c)) return false;
  return true;
}

// The first failing check's message, in the fixed order of the checks before decoding.
std::optional<std::string_view> check_fields(const PngIstegi& request) {
  if (!valid_job_id(request.is_kimligi)) return "İş kimliği geçersiz.";
  if (!in_range(request.css_genislik, 20, 2000) || !in_range(request.olcek, 10, 300) ||
      !in_range(request.sol_bosluk, 0, 200) || !in_range(request.ust_bosluk, 0, 200))
    return "Baskı ölçüsü geçersiz.";
  if (!in_range(request.alt_ilerletme_mm, 0, 20)) return "Alt ilerletme 0–20 mm arasında olmalı.";
  if (!in_range(request.alt_bosluk_mm, 0, 10)) return "Alt boşluk 0–10 mm arasında olmalı.";
  if (!valid_signature(request.sabit_imza)) return "Sabit kısım özeti geçersiz.";
  if (!in_range(request.sabit_ust_px, 0, 2000)) return "Sabit üst kısım geçersiz.";
  if (request.qr_kutulari.size() > 8 || !validate_qr_boxes(request.qr_kutulari)) return "QR alanı geçersiz.";
  return std::nullopt;
}

} // namespace

bool valid_job_id(std::string_view id) {
  if (id.empty() || id.size() > 100) return false;
  for (char c : id)
    if (!is_ascii_alnum(c) && c != ':' && c != '-') return false;
  return true;
}

json::Result<PngIstegi> read_png_istegi(json::Reader& reader) {
  return png_istegi_record.read(reader);
}

bool validate_qr_boxes(const std::vector<QrAlani>& boxes) {
  for (const QrAlani& alan : boxes) {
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

std::string serialize_png_request_for_digest(const PngIstegi& request) {
  return json::compact_text(png_istegi_record, request);
}

std::expected<DecodedPngRequest, BaskiHatasi> parse_png_request(const std::optional<std::string>& data) {
  if (!data) return std::unexpected(gecersiz_istek("Baskı verisi eksik."));
  auto read = json::read_text(*data, read_png_istegi);
  if (!read) return std::unexpected(gecersiz_istek("Baskı verisi geçersiz."));
  DecodedPngRequest decoded;
  decoded.request = std::move(*read);
  if (auto message = check_fields(decoded.request)) return std::unexpected(gecersiz_istek(*message));

  auto bytes = decode_base64_image(decoded.request.png);
  if (!bytes) return std::unexpected(gecersiz_istek(bytes.error()));
  auto image = decode_png_to_gray(*bytes);
  if (!image) return std::unexpected(gecersiz_istek(image.error()));
  decoded.image = std::move(*image);

  decoded.digest = platform::sha256(serialize_png_request_for_digest(decoded.request));
  return decoded;
}

} // namespace lumbex
