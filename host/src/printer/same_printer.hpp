#pragma once
#include "ayarlar/records.hpp"

namespace lumbex {

// True when two printer records name the same printer: name, connection kind, port and
// Bluetooth device id equal byte for byte (driver, status and default flag do not count).
bool same_printer(const YaziciBilgi& a, const YaziciBilgi& b);

} // namespace lumbex
