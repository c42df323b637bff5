#pragma once
#include <string>

namespace lumbex::bluetooth {

// A failure of the Bluetooth LE transport: the text shown to the user.
struct BluetoothError {
  std::string message;

  bool operator==(const BluetoothError&) const = default;
};

} // namespace lumbex::bluetooth
