#pragma once
#include <optional>
#include <string>

namespace lumbex::bluetooth {

// A failure of the Bluetooth LE transport: the text shown to the user and, for a failure
// that wraps another (the manager could not be obtained), the cause, which is not shown.
struct BluetoothError {
  std::string mesaj;
  std::optional<std::string> cause;

  bool operator==(const BluetoothError&) const = default;
};

} // namespace lumbex::bluetooth
