#pragma once
#include "printer/commands/print_data.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace lumbex {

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
