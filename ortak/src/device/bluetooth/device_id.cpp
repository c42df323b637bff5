#include "device/bluetooth/device_id.hpp"

namespace lumbex::bluetooth {

std::string device_id_text(const platform::BleAddress& address) {
  return platform::format_ble_address(address, ':');
}

namespace {
char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

} // namespace lumbex::bluetooth
