#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumbex {

// The finished print data of one job, sent to the printer unchanged.
using EscPosBaytlari = std::vector<std::uint8_t>;

// An 8-bit grey image, one byte per pixel in row-major order, 0 black and 255 white.
struct GriGoruntu {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  bool operator==(const GriGoruntu&) const = default;
};

// An 8-bit RGB image, three bytes per pixel (R, G, B) in row-major order.
struct RgbGoruntu {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// The layout of a label image in CSS pixels and percent.
struct BaskiOlcusu {
  float css_genislik = 0;
  float olcek = 0;
  float sol_bosluk = 0;
  float ust_bosluk = 0;
};

// The bottom of a raster label: extra blank paper, the paper advance, the cut, and whether
// the advance is made with line-spacing feeds instead of blank raster rows.
struct AltKisim {
  float alt_bosluk_mm = 0;
  float alt_ilerletme_mm = 0;
  bool kagidi_kes = false;
  bool komutla_ilerlet = false;
};

// The fixed header of a label: its height in CSS pixels, the rows of it already printed at the
// top of the paper, and whether to print the next label's header ahead.
struct SabitUstKisim {
  float sabit_ust_px = 0;
  std::uint32_t satir = 0;
  bool on_baski = false;
};

// One QR symbol on a label: top-left corner and side in CSS pixels, and its module rows of
// '0' and '1'.
struct QrAlani {
  float x = 0;
  float y = 0;
  float boy = 0;
  std::vector<std::string> moduller;

  bool operator==(const QrAlani&) const = default;
};

// A black-and-white canvas in printer dots, kept packed as raster rows: (width + 7) / 8
// bytes per row, the leftmost dot in the most significant bit, 1 for black, spare bits 0.
struct Canvas {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bits;

  std::uint32_t row_bytes() const { return (width + 7) / 8; }
  const std::uint8_t* row(std::uint32_t y) const { return bits.data() + static_cast<std::size_t>(y) * row_bytes(); }
  bool black(std::uint32_t x, std::uint32_t y) const { return (row(y)[x / 8] >> (7 - x % 8)) & 1u; }
};

// A label image scaled into printer dots: the canvas (left margin plus image), the image width
// without the margin, and the left margin.
struct PlacedImage {
  Canvas canvas;
  std::uint32_t image_width = 0;
  std::uint32_t left_margin = 0;
};

// The message of an image whose size cannot be printed.
inline constexpr const char* invalid_image_size_text = "Görüntü boyutu geçersiz.";

// The tallest canvas a label may be placed on, in dots (about 12 m of paper).
inline constexpr std::uint32_t max_canvas_height = 100000;

} // namespace lumbex
