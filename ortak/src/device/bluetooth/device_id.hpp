#pragma once
#include <string>
#include <string_view>

#include "platform/ble.hpp"

namespace lumbex::bluetooth {

// The device id text: the six address bytes, most significant first, as upper-case
// two-digit hexadecimal numbers joined by ":".
std::string device_id_text(const platform::BleAddress& address);

// Equal length and equal bytes when ASCII letters are compared without regard to case.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

} // namespace lumbex::bluetooth
