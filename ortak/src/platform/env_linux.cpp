#include "platform/env.hpp"

#include "text/utf.hpp"

#include <cstdlib>
#include <string>

namespace lumbex::platform {

EnvValue read_env(std::string_view name) {
  const std::string key(name);
  const char* raw = std::getenv(key.c_str());
  EnvValue out;
  if (raw == nullptr) return out;
  const std::string_view bytes(raw);
  out.path = std::filesystem::path(std::string(bytes));
  if (!is_valid_utf8(bytes)) {
    out.state = EnvValue::State::not_unicode;
    return out;
  }
  out.state = EnvValue::State::set;
  out.value = std::string(bytes);
  return out;
}

void set_env(std::string_view name, std::optional<std::string_view> value) {
  const std::string key(name);
  if (value) {
    ::setenv(key.c_str(), std::string(*value).c_str(), 1);
  } else {
    ::unsetenv(key.c_str());
  }
}

} // namespace lumbex::platform
