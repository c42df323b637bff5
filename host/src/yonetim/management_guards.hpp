#pragma once
#include <expected>
#include <span>
#include <string>

namespace lumbex {

// True when any argument of the command line, the program path included, is exactly "--yonetim".
bool has_management_marker(std::span<const std::string> command_line);

// Success in a host started by the management screen ("--yonetim" on its command line).
std::expected<void, std::string> require_management_process(std::span<const std::string> command_line);

// require_management_process, and no LUMBEX_CONFIG_DIR in the environment (whatever its value,
// the empty one included): registration belongs to the normal settings folder only.
std::expected<void, std::string> require_normal_management(std::span<const std::string> command_line);

} // namespace lumbex
