#include "platform/command_line.hpp"

#include "text/utf.hpp"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cwchar>

namespace lumbex::platform {

std::vector<std::string> command_line_arguments() {
  std::vector<std::string> out;
  int count = 0;
  wchar_t** list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (list == nullptr) return out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    out.push_back(utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(list[i]), std::wcslen(list[i]))));
  }
  ::LocalFree(list);
  return out;
}

} // namespace lumbex::platform
