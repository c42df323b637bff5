#include "platform/gdi.hpp"
#include "platform/wide_text_win32.hpp"

#include <windows.h>

namespace lumbex::platform {
namespace {

static_assert(sizeof(BITMAPINFOHEADER) == sizeof(BitmapInfoHeader));
static_assert(sizeof(DOCINFOW) == 40);

HDC hdc_of(DeviceContext dc) {
  return reinterpret_cast<HDC>(dc);
}

// gdi32, call for call.
class WinGdi final : public Gdi {
public:
  DeviceContext create_dc(const char16_t* driver, const char16_t* device) override {
    HDC dc = ::CreateDCW(wide(driver), wide(device), nullptr, nullptr);
    error_ = ::GetLastError();
    return reinterpret_cast<DeviceContext>(dc);
  }

  int get_device_caps(DeviceContext dc, int index) override { return record(::GetDeviceCaps(hdc_of(dc), index)); }

  int start_doc(DeviceContext dc, const char16_t* doc_name) override {
    DOCINFOW info{};
    info.cbSize = sizeof(DOCINFOW);
    info.lpszDocName = wide(doc_name);
    info.lpszOutput = nullptr;
    info.lpszDatatype = nullptr;
    info.fwType = 0;
    return record(::StartDocW(hdc_of(dc), &info));
  }

  int start_page(DeviceContext dc) override { return record(::StartPage(hdc_of(dc))); }
  int set_stretch_blt_mode(DeviceContext dc, int mode) override {
    return record(::SetStretchBltMode(hdc_of(dc), mode));
  }

  int stretch_dib_bits(DeviceContext dc, int x, int y, int width, int height, int src_x, int src_y, int src_width,
                       int src_height, const void* bits, const BitmapInfoHeader& header, unsigned usage,
                       std::uint32_t rop) override {
    BITMAPINFO info{};
    static_assert(sizeof(info.bmiHeader) == sizeof(header));
    info.bmiHeader.biSize = header.biSize;
    info.bmiHeader.biWidth = header.biWidth;
    info.bmiHeader.biHeight = header.biHeight;
    info.bmiHeader.biPlanes = header.biPlanes;
    info.bmiHeader.biBitCount = header.biBitCount;
    info.bmiHeader.biCompression = header.biCompression;
    info.bmiHeader.biSizeImage = header.biSizeImage;
    info.bmiHeader.biXPelsPerMeter = header.biXPelsPerMeter;
    info.bmiHeader.biYPelsPerMeter = header.biYPelsPerMeter;
    info.bmiHeader.biClrUsed = header.biClrUsed;
    info.bmiHeader.biClrImportant = header.biClrImportant;
    return record(
        ::StretchDIBits(hdc_of(dc), x, y, width, height, src_x, src_y, src_width, src_height, bits, &info, usage, rop));
  }

  int end_page(DeviceContext dc) override { return record(::EndPage(hdc_of(dc))); }
  int end_doc(DeviceContext dc) override { return record(::EndDoc(hdc_of(dc))); }
  int abort_doc(DeviceContext dc) override { return record(::AbortDoc(hdc_of(dc))); }
  bool delete_dc(DeviceContext dc) override { return record(::DeleteDC(hdc_of(dc))) != 0; }

  std::uint32_t last_error() const override { return error_; }

private:
  int record(int result) {
    error_ = ::GetLastError();
    return result;
  }

  std::uint32_t error_ = 0;
};

} // namespace

std::unique_ptr<Gdi> make_gdi() {
  return std::make_unique<WinGdi>();
}

} // namespace lumbex::platform
