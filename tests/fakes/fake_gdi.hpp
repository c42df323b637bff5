#pragma once
#include "platform/gdi.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumbex::testing {

// A scripted GDI that records every call in order.
class FakeGdi : public platform::Gdi {
public:
  // The arguments of the last StretchDIBits call.
  struct Stretch {
    int x = 0, y = 0, width = 0, height = 0, src_x = 0, src_y = 0, src_width = 0, src_height = 0;
    platform::BitmapInfoHeader header;
    std::vector<std::uint8_t> bits;
    unsigned usage = 0;
    std::uint32_t rop = 0;
  };

  std::vector<std::string> calls; // call names in order, e.g. "CreateDCW", "StartDocW"
  std::map<int, int> caps{
      {platform::gdi_logpixelsx, 203}, {platform::gdi_logpixelsy, 203}, {platform::gdi_horzres, 384}};
  std::map<std::string, std::uint32_t> fail; // call name -> error code left by the failing call
  std::optional<int> stretch_result;         // e.g. GDI_ERROR; default: the source height
  std::optional<Stretch> stretch;
  std::string device;
  std::string driver;
  std::string doc_name;

  platform::DeviceContext create_dc(const char16_t* driver_name, const char16_t* device_name) override;
  int get_device_caps(platform::DeviceContext dc, int index) override;
  int start_doc(platform::DeviceContext dc, const char16_t* name) override;
  int start_page(platform::DeviceContext dc) override;
  int set_stretch_blt_mode(platform::DeviceContext dc, int mode) override;
  int stretch_dib_bits(platform::DeviceContext dc, int x, int y, int width, int height, int src_x, int src_y,
                       int src_width, int src_height, const void* bits, const platform::BitmapInfoHeader& header,
                       unsigned usage, std::uint32_t rop) override;
  int end_page(platform::DeviceContext dc) override;
  int end_doc(platform::DeviceContext dc) override;
  int abort_doc(platform::DeviceContext dc) override;
  bool delete_dc(platform::DeviceContext dc) override;
  std::uint32_t last_error() const override { return error_; }

private:
  bool step(const std::string& name);
  std::uint32_t error_ = 0;
};

} // namespace lumbex::testing
