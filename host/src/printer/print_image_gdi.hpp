#pragma once
#include "platform/gdi.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumbex {

// Outcome of a GDI page: nothing reached a page that will print, the page may have printed,
// or it printed.
struct GdiSonucu {
  enum class Tur { Baslamadi, Belirsiz, Tamam };
  Tur tur = Tur::Tamam;
  std::string mesaj;

  bool operator==(const GdiSonucu&) const = default;
};

// Where the label lands on the device page, in device pixels.
struct GdiHedef {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 1;
  std::int32_t height = 1;

  bool operator==(const GdiHedef&) const = default;
};

// Places a w x h image laid out at css_genislik CSS pixels, scaled by olcek percent, with the
// given margins, on a device of the given resolutions and printable width; the label is kept
// inside the printable width and keeps its aspect ratio. 32-bit float arithmetic throughout.
GdiHedef gdi_destination(float css_genislik, float olcek, float sol_bosluk, float ust_bosluk, std::uint32_t w,
                         std::uint32_t h, int dpi_x, int dpi_y, int horzres);

// Prints a grey image (width x height bytes, rows top to bottom) on a Windows printer as one
// GDI page stretched to the label's layout.
GdiSonucu print_image_gdi(platform::Gdi& gdi, std::string_view printer_name, std::uint32_t width,
                          std::uint32_t height, std::span<const std::uint8_t> grey, float css_genislik, float olcek,
                          float sol_bosluk, float ust_bosluk);

} // namespace lumbex
