#include "printer/print_image_gdi.hpp"

#include "platform/os_error.hpp"
#include "printer/goruntu/placement.hpp"
#include "printer/print_raw.hpp"
#include "text/utf.hpp"

#include <cmath>
#include <limits>
#include <vector>

namespace lumbex {
namespace {

// Rounds half away from zero and converts to a signed 32-bit integer, saturating; NaN gives 0.
std::int32_t round_to_i32(float value) {
  if (std::isnan(value)) return 0;
  const float rounded = std::round(value);
  if (rounded >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (rounded < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

// The smaller of a and b, or b when a is not a number.
float min_or_second(float a, float b) {
  if (std::isnan(a)) return b;
  return a < b ? a : b;
}

// The 32-bit top-down bitmap of the image: blue, green, red, 0, thresholded at 128.
std::vector<std::uint8_t> build_bitmap(const GreyImage& image) {
  const GreyImage black_white = threshold_gray_image(image, 128);
  const auto& grey = black_white.pixels;
  std::vector<std::uint8_t> bits(grey.size() * 4);
  for (std::size_t i = 0; i < grey.size(); ++i) {
    const std::uint8_t value = grey[i];
    bits[i * 4] = value;
    bits[i * 4 + 1] = value;
    bits[i * 4 + 2] = value;
    bits[i * 4 + 3] = 0;
  }
  return bits;
}

GdiSonucu not_started(std::string message) {
  return {GdiSonucu::Kind::Baslamadi, std::move(message)};
}
GdiSonucu uncertain(std::string message) {
  return {GdiSonucu::Kind::Belirsiz, std::move(message)};
}

// Owns a printer device context: deletes it exactly once when the page is done with.
class DeviceContextOwner {
public:
  DeviceContextOwner(platform::Gdi& gdi, platform::DeviceContext dc) : gdi_(gdi), dc_(dc) {}
  ~DeviceContextOwner() { gdi_.delete_dc(dc_); }
  DeviceContextOwner(const DeviceContextOwner&) = delete;
  DeviceContextOwner& operator=(const DeviceContextOwner&) = delete;

private:
  platform::Gdi& gdi_;
  platform::DeviceContext dc_;
};

} // namespace

GdiDestination gdi_destination(const BaskiOlcusu& measures, std::uint32_t w, std::uint32_t h, int dpi_x, int dpi_y,
                               int horzres) {
  const float fdpi_x = static_cast<float>(dpi_x);
  const float fdpi_y = static_cast<float>(dpi_y);
  const float fhorz = static_cast<float>(horzres);
  const float left = min_or_second(measures.sol_bosluk * fdpi_x / 96.0f, fhorz * 0.5f);
  const float top = measures.ust_bosluk * fdpi_y / 96.0f;
  float width = min_or_second(measures.css_genislik * measures.olcek / 100.0f * fdpi_x / 96.0f, fhorz - left);
  if (!(width >= 1.0f)) width = 1.0f;
  const float height = static_cast<float>(h) / static_cast<float>(w) * width * fdpi_y / fdpi_x;

  GdiDestination target;
  target.x = round_to_i32(left);
  target.y = round_to_i32(top);
  target.width = std::max(round_to_i32(width), std::int32_t{1});
  target.height = std::max(round_to_i32(height), std::int32_t{1});
  return target;
}

GdiSonucu print_image_gdi(platform::Gdi& gdi, std::string_view printer_name, const GreyImage& image,
                          const BaskiOlcusu& measures) {
  const std::uint32_t width = image.width;
  const std::uint32_t height = image.height;
  if (printer_name.empty() || printer_name.find('\0') != std::string_view::npos)
    return not_started("Yazıcı adı geçersiz.");
  const std::u16string device = utf8_to_utf16z(printer_name);
  const std::vector<std::uint8_t> bits = build_bitmap(image);

  const platform::DeviceContext dc = gdi.create_dc(u"WINSPOOL", device.c_str());
  if (dc == 0)
    return not_started("Yazıcı açılamadı: " + platform::win32_error_text(static_cast<int>(gdi.last_error())));
  DeviceContextOwner owner(gdi, dc);
  auto error_text = [&] { return platform::win32_error_text(static_cast<int>(gdi.last_error())); };

  const int dpi_x = gdi.get_device_caps(dc, platform::gdi_logpixelsx);
  const int dpi_y = gdi.get_device_caps(dc, platform::gdi_logpixelsy);
  const int horzres = gdi.get_device_caps(dc, platform::gdi_horzres);
  if (dpi_x < 1 || dpi_y < 1 || horzres < 1) return not_started("Yazıcı ölçüleri okunamadı.");

  const GdiDestination target = gdi_destination(measures, width, height, dpi_x, dpi_y, horzres);

  if (gdi.start_doc(dc, spooler_document_name) <= 0) return not_started("Baskı işi açılamadı: " + error_text());
  if (gdi.start_page(dc) <= 0) {
    auto result = not_started("Sayfa açılamadı: " + error_text());
    gdi.abort_doc(dc);
    return result;
  }
  gdi.set_stretch_blt_mode(dc, platform::gdi_coloroncolor);

  platform::BitmapInfoHeader header;
  header.biWidth = static_cast<std::int32_t>(width);
  header.biHeight = -static_cast<std::int32_t>(height);
  const int drawn = gdi.stretch_dib_bits(dc, target.x, target.y, target.width, target.height, 0, 0,
                                         static_cast<int>(width), static_cast<int>(height), bits.data(), header,
                                         platform::gdi_dib_rgb_colors, platform::gdi_srccopy);
  if (drawn == 0 || drawn == platform::gdi_error) {
    auto result = not_started("Görüntü yazıcıya çizilemedi: " + error_text());
    gdi.abort_doc(dc);
    return result;
  }
  if (gdi.end_page(dc) <= 0) {
    auto result = uncertain("Sayfa kapatılamadı: " + error_text());
    gdi.abort_doc(dc);
    return result;
  }
  if (gdi.end_doc(dc) <= 0) return uncertain("Baskı işi kapatılamadı: " + error_text());
  return GdiSonucu{};
}

} // namespace lumbex
