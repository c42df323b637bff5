#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumbex::platform {

// One environment variable as the process sees it.
struct EnvValue {
  enum class State { unset, not_unicode, set };
  State state = State::unset;
  std::string value;          // the UTF-8 text, when set
  std::filesystem::path path; // the raw value as a path, also when it is not valid Unicode
};

// Reads an environment variable. On Windows the value is UTF-16 and "not Unicode" means
// an unpaired surrogate; elsewhere it means bytes that are not UTF-8.
EnvValue read_env(std::string_view name);

// Sets (or, with no value, removes) an environment variable of this process. For tests and
// for the child processes the program starts.
void set_env(std::string_view name, std::optional<std::string_view> value);

} // namespace lumbex::platform
