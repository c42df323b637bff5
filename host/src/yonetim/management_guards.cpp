#include "yonetim/management_guards.hpp"

#include "platform/command_line.hpp"
#include "platform/env.hpp"

#include <algorithm>

namespace lumbex {

bool has_management_marker(std::span<const std::string> command_line) {
  return std::ranges::find(command_line, "--yonetim") != command_line.end();
}

std::expected<void, std::string> require_management_process() {
  if (!has_management_marker(platform::command_line_arguments()))
    return std::unexpected("Bu işlem yalnız native yönetim ekranından yapılır.");
  return {};
}

std::expected<void, std::string> require_normal_management() {
  if (auto marked = require_management_process(); !marked) return marked;
  if (platform::read_env("LUMBEX_CONFIG_DIR").state != platform::EnvValue::State::unset)
    return std::unexpected("Host kurulumu yalnız normal native yönetim ekranından yapılır.");
  return {};
}

} // namespace lumbex
