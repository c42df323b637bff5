#pragma once
#include <string>

namespace lumbex::platform {

// UTF-16 text as the wide strings of the Win32 W calls (wchar_t is 16 bits on Windows).
inline const wchar_t* wide(const char16_t* text) {
  return reinterpret_cast<const wchar_t*>(text);
}
inline const wchar_t* wide(const std::u16string& text) {
  return wide(text.c_str());
}

} // namespace lumbex::platform
