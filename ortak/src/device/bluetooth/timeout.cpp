#include "device/bluetooth/timeout.hpp"

namespace lumbex::bluetooth {

std::string bluetooth_timeout_text(std::string_view word) {
  std::string text = "Bluetooth yanıt vermedi (";
  text += word;
  text += "). Yazıcının açık olduğunu ve Bluetooth iznini kontrol edin.";
  return text;
}

} // namespace lumbex::bluetooth
