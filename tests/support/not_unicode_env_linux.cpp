#include "support/not_unicode.hpp"

#include <cstdlib>
#include <string>

namespace lumbex::testing {

void set_native_env(std::string_view name, const std::filesystem::path& value) {
  ::setenv(std::string(name).c_str(), value.c_str(), 1);
}

} // namespace lumbex::testing
