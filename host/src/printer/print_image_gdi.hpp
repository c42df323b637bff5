#pragma once
#include "platform/gdi.hpp"
#include "printer/goruntu/goruntu.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace lumbex {

// Outcome of a GDI page: nothing reached a page that will print, the page may have printed,
// or it printed.
struct GdiSonucu {
  enum class Kind { Baslamadi, Belirsiz, Tamam };
  Kind kind = Kind::Tamam;
  std::string message;

  bool operator==(const GdiSonucu&) const = default;
};

// Where the label lands on the device page, in device pixels.
struct GdiDestination {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 1;
  std::int32_t height = 1;

  bool operator==(const GdiDestination&) const = default;
};

// Places a w x h image laid out as the label's layout says (width in CSS pixels, scale in
// percent, margins) on a device of the given resolutions and printable width; the label is kept
// inside the printable width and keeps its aspect ratio. 32-bit float arithmetic throughout.
GdiDestination gdi_destination(const BaskiOlcusu& measures, std::uint32_t w, std::uint32_t h, int dpi_x, int dpi_y,
                               int horzres);

// Prints the label's grey image on a Windows printer as one GDI page stretched to its layout.
GdiSonucu print_image_gdi(platform::Gdi& gdi, std::string_view printer_name, const GreyImage& image,
                          const BaskiOlcusu& measures);

} // namespace lumbex
