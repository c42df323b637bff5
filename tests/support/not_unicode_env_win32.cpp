#include "support/not_unicode.hpp"

#include "text/utf.hpp"

#include <windows.h>

namespace lumbex::testing {

void set_native_env(std::string_view name, const std::filesystem::path& value) {
  const std::u16string key = utf8_to_utf16z(name);
  ::SetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(key.c_str()), value.c_str());
}

} // namespace lumbex::testing
