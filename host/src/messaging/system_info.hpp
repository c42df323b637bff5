#pragma once
#include "messaging/yanit.hpp"

namespace lumbex {

// The system information of the running process; an item that cannot be read is "unknown".
SistemBilgisi collect_system_info();

} // namespace lumbex
