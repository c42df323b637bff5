#include "support/env_override.hpp"

#include "platform/env.hpp"
#include "support/not_unicode.hpp"

namespace lumbex::testing {

EnvOverride::~EnvOverride() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    platform::set_env(it->first, it->second);
}

void EnvOverride::set(const std::string& name, std::optional<std::string> value) {
  const auto old = platform::read_env(name);
  saved_.emplace_back(name, old.state == platform::EnvValue::State::set ? std::optional(old.value) : std::nullopt);
  platform::set_env(name, value);
}

void EnvOverride::set_native(const std::string& name, const std::filesystem::path& value) {
  set(name, std::nullopt); // keeps the old value for the destructor
  set_native_env(name, value);
}

} // namespace lumbex::testing
