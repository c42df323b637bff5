#include "fakes/fake_gdi.hpp"

#include "text/utf.hpp"

namespace lumbex::testing {

bool FakeGdi::step(const std::string& name) {
  calls.push_back(name);
  if (auto found = fail.find(name); found != fail.end()) {
    error_ = found->second;
    return false;
  }
  error_ = 0;
  return true;
}

platform::DeviceContext FakeGdi::create_dc(const char16_t* driver_name, const char16_t* device_name) {
  driver = utf16_to_utf8(driver_name);
  device = utf16_to_utf8(device_name);
  return step("CreateDCW") ? 0x1234 : 0;
}

int FakeGdi::get_device_caps(platform::DeviceContext, int index) {
  calls.push_back("GetDeviceCaps(" + std::to_string(index) + ")");
  auto found = caps.find(index);
  return found == caps.end() ? 0 : found->second;
}

int FakeGdi::start_doc(platform::DeviceContext, const char16_t* name) {
  doc_name = utf16_to_utf8(name);
  return step("StartDocW") ? 9 : 0;
}

int FakeGdi::start_page(platform::DeviceContext) {
  return step("StartPage") ? 1 : 0;
}

int FakeGdi::set_stretch_blt_mode(platform::DeviceContext, int mode) {
  calls.push_back("SetStretchBltMode(" + std::to_string(mode) + ")");
  return 1;
}

int FakeGdi::stretch_dib_bits(platform::DeviceContext, int x, int y, int width, int height, int src_x, int src_y,
                              int src_width, int src_height, const void* bits, const platform::BitmapInfoHeader& header,
                              unsigned usage, std::uint32_t rop) {
  Stretch seen{x, y, width, height, src_x, src_y, src_width, src_height, header, {}, usage, rop};
  const auto* bytes = static_cast<const std::uint8_t*>(bits);
  seen.bits.assign(bytes, bytes + static_cast<std::size_t>(src_width) * src_height * 4);
  stretch = seen;
  if (!step("StretchDIBits")) return 0;
  return stretch_result.value_or(src_height);
}

int FakeGdi::end_page(platform::DeviceContext) {
  return step("EndPage") ? 1 : 0;
}
int FakeGdi::end_doc(platform::DeviceContext) {
  return step("EndDoc") ? 1 : 0;
}
int FakeGdi::abort_doc(platform::DeviceContext) {
  return step("AbortDoc") ? 1 : 0;
}
bool FakeGdi::delete_dc(platform::DeviceContext) {
  return step("DeleteDC");
}

} // namespace lumbex::testing
