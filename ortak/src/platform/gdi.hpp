#pragma once
#include <cstdint>
#include <memory>

namespace lumbex::platform {

// Constants of the GDI calls the page printing makes.
inline constexpr int gdi_horzres = 8;
inline constexpr int gdi_logpixelsx = 88;
inline constexpr int gdi_logpixelsy = 90;
inline constexpr int gdi_coloroncolor = 3;
inline constexpr unsigned gdi_dib_rgb_colors = 0;
inline constexpr std::uint32_t gdi_srccopy = 0xCC0020;
inline constexpr int gdi_error = -1;

// BITMAPINFOHEADER, field for field (40 bytes).
struct BitmapInfoHeader {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 32;
  std::uint32_t biCompression = 0;
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// A printer device context as GDI gives it out; 0 is none.
using DeviceContext = std::uintptr_t;

// Windows GDI on a printer, one function per call the page printing makes, with the call's
// own arguments and result. last_error() is GetLastError taken right after the latest call.
class Gdi {
public:
  virtual ~Gdi() = default;

  // CreateDCW(driver, device, NULL, NULL).
  virtual DeviceContext create_dc(const char16_t* driver, const char16_t* device) = 0;
  virtual int get_device_caps(DeviceContext dc, int index) = 0;
  // StartDocW(dc, DOCINFOW{40, doc_name, NULL, NULL, 0}).
  virtual int start_doc(DeviceContext dc, const char16_t* doc_name) = 0;
  virtual int start_page(DeviceContext dc) = 0;
  virtual int set_stretch_blt_mode(DeviceContext dc, int mode) = 0;
  // StretchDIBits with a BITMAPINFO made of the header alone (no colour table).
  virtual int stretch_dib_bits(DeviceContext dc, int x, int y, int width, int height, int src_x, int src_y,
                               int src_width, int src_height, const void* bits, const BitmapInfoHeader& header,
                               unsigned usage, std::uint32_t rop) = 0;
  virtual int end_page(DeviceContext dc) = 0;
  virtual int end_doc(DeviceContext dc) = 0;
  virtual int abort_doc(DeviceContext dc) = 0;
  virtual bool delete_dc(DeviceContext dc) = 0;

  virtual std::uint32_t last_error() const = 0;
};

// The build's GDI: gdi32 on Windows; on Linux the stand-in that takes the device measures from
// $LUMBEX_SIM_DIR/spooler.json and writes each page as an image to $LUMBEX_SIM_DIR/out/.
std::unique_ptr<Gdi> make_gdi();

} // namespace lumbex::platform
