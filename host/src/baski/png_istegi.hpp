#pragma once
#include "ayarlar/records.hpp"
#include "baski/print_outcome.hpp"
#include "context/recent_jobs.hpp"
#include "json/reader.hpp"
#include "printer/goruntu/goruntu.hpp"

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace lumbex {

// How a PNG label is printed: an image page (GDI on a Windows printer, raster bands
// elsewhere) or ESC/POS raster with the fixed-header pre-print or fast mode.
enum class BaskiYontemi { resim, escpos };

// The argument of `baski_png`: one label as a PNG image with its layout, the paper movement
// after it, the pre-print hints, fast mode with its QR areas, and the printer the extension
// believes is selected. Fields in declaration order (also the digest's key order).
struct PngIstegi {
  std::string is_kimligi;
  std::string png;
  float css_genislik = 0;
  float olcek = 0;
  float sol_bosluk = 0;
  float ust_bosluk = 0;
  BaskiYontemi baski_yontemi = BaskiYontemi::resim;
  float alt_ilerletme_mm = 10.0f;
  bool kagidi_kes = false;
  float alt_bosluk_mm = 0.0f;
  std::optional<YaziciBilgi> hedef_yazici;
  float sabit_ust_px = 0.0f;
  bool on_baski = false;
  std::string sabit_imza;
  bool hizli = false;
  std::vector<QrAlani> qr_kutulari;

  bool operator==(const PngIstegi&) const = default;
};

// A checked request with its image decoded once and its content digest.
struct DecodedPngRequest {
  PngIstegi request;
  GreyImage image;
  ContentDigest digest{};
};

// The job identifier rule of every print request: 1 to 100 bytes, each an ASCII letter, a digit,
// ':' or '-'.
bool valid_job_id(std::string_view id);

// Reads the request in its object or array form (unknown and repeated keys refused).
json::Result<PngIstegi> read_png_istegi(json::Reader& reader);

// Reads, checks field by field in a fixed order, decodes the image and computes the digest;
// every failure is GECERSIZ_ISTEK with the message of the first failing check.
std::expected<DecodedPngRequest, BaskiHatasi> parse_png_request(const std::optional<std::string>& data);

// Whether every QR area lies in range and holds a square matrix of '0' and '1' of 21 to 177 rows.
bool validate_qr_boxes(const std::vector<QrAlani>& boxes);

// The digest input: the whole request as compact JSON in declaration order, defaults included.
std::string serialize_png_request_for_digest(const PngIstegi& request);

} // namespace lumbex
