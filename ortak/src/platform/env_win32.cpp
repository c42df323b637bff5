#include "platform/env.hpp"
#include "platform/wide_text_win32.hpp"

#include "text/utf.hpp"

#include <windows.h>

#include <string>

namespace lumbex::platform {
namespace {

bool has_unpaired_surrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        ++i;
        continue;
      }
      return true;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return true;
  }
  return false;
}

} // namespace

EnvValue read_env(std::string_view name) {
  const auto key = utf8_to_utf16z(name);
  EnvValue out;
  std::u16string buffer(256, u'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD needed = ::GetEnvironmentVariableW(wide(key), reinterpret_cast<wchar_t*>(buffer.data()),
                                                   static_cast<DWORD>(buffer.size()));
    if (needed == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return out;
      buffer.clear(); // an empty value
      break;
    }
    if (needed < buffer.size()) {
      buffer.resize(needed);
      break;
    }
    buffer.assign(needed, u'\0');
  }
  out.path = std::filesystem::path(std::wstring(buffer.begin(), buffer.end()));
  if (has_unpaired_surrogate(buffer)) {
    out.state = EnvValue::State::not_unicode;
    return out;
  }
  out.state = EnvValue::State::set;
  out.value = utf16_to_utf8(buffer);
  return out;
}

void set_env(std::string_view name, std::optional<std::string_view> value) {
  const auto key = utf8_to_utf16z(name);
  if (value) {
    const auto text = utf8_to_utf16z(*value);
    ::SetEnvironmentVariableW(wide(key), wide(text));
  } else {
    ::SetEnvironmentVariableW(wide(key), nullptr);
  }
}

} // namespace lumbex::platform
