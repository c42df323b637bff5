#include "yonetim/management_guards.hpp"

#include "platform/env.hpp"

#include <algorithm>

namespace lumbex {

bool has_management_marker(std::span<const std::string> command_line) {
  return std::ranges::find(command_line, "--yonetim") != command_line.end();
}

std::expected<void, std::string> require_management_process(std::span<const std::string> command_line) {
  if (!has_management_marker(command_line))
    return std::unexpected("Bu işlem yalnız native yönetim ekranından yapılır.");
  return {};
}

std::expected<void, std::string> require_normal_management(std::span<const std::string> command_line) {
  if (auto marked = require_management_process(command_line); !marked) return marked;
  if (platform::read_env("LUMBEX_CONFIG_DIR").state != platform::EnvValue::State::unset)
    return std::unexpected("Host kurulumu yalnız normal native yönetim ekranından yapılır.");
  return {};
}

} // namespace lumbex
