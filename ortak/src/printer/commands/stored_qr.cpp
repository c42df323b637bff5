#include "printer/commands/stored_qr.hpp"

#include "printer/commands/raster_commands.hpp"

namespace lumbex {

void append_qr_commands(EscPosBytes& out, std::string_view data, std::uint8_t module) {
  append_bytes(out, {0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00}); // model 2
  append_bytes(out, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, module});     // module size
  append_bytes(out, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x31});       // level M
  // Store: the length counts the data and the three bytes 31 50 30; its high byte stays 0.
  append_bytes(out, {0x1D, 0x28, 0x6B, static_cast<std::uint8_t>(data.size() + 3), 0x00, 0x31, 0x50, 0x30});
  out.insert(out.end(), data.begin(), data.end());
  append_bytes(out, {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30}); // print
}

EscPosBytes build_qr_commands(std::string_view data, std::uint8_t module) {
  EscPosBytes out;
  out.reserve(41 + data.size());
  append_qr_commands(out, data, module);
  return out;
}

} // namespace lumbex
