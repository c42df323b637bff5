#pragma once
#include "platform/env.hpp"

#include <string>

namespace lumbex::platform {

// The raw value of an environment variable as a quoted, escaped text for messages:
// printable characters as they are, quotes, reverse solidi and control characters escaped,
// bytes that are not UTF-8 as \xNN (Linux) and unpaired surrogates as \u{dNNN} (Windows).
std::string env_value_display(const EnvValue& value);

} // namespace lumbex::platform
