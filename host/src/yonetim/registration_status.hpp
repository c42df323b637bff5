#pragma once
#include "platform/registry.hpp"
#include "json/value.hpp"

#include <expected>
#include <string>

namespace lumbex {

// KurulumDurumu: for chrome, edge and firefox, where the browser's registration points
// (`kayit`), which extensions its manifest admits (`izinler`) and whether it names this very
// host copy (`guncel`). Only reads: keys are opened, never created. Fails only when the host
// copy path cannot be found; every problem of one browser shows in its member.
std::expected<json::Value, std::string> registration_status(platform::Registry& registry);

} // namespace lumbex
