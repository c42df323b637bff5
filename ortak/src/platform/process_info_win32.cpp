#include "platform/process_info.hpp"

#include <windows.h>

#include <string>

namespace lumbex::platform {

std::uint32_t current_process_id() {
  return static_cast<std::uint32_t>(::GetCurrentProcessId());
}

std::optional<std::filesystem::path> executable_path() {
  std::u16string buffer(MAX_PATH, u'\0');
  for (;;) {
    const DWORD got =
        ::GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(buffer.data()), static_cast<DWORD>(buffer.size()));
    if (got == 0) return std::nullopt;
    // A result that fills the buffer was cut short: grow and ask again.
    if (got < buffer.size()) {
      buffer.resize(got);
      return std::filesystem::path(std::wstring(buffer.begin(), buffer.end()));
    }
    if (buffer.size() >= 32768) return std::nullopt;
    buffer.assign(buffer.size() * 2, u'\0');
  }
}

std::string_view target_os_name() {
  return "windows";
}

std::string_view target_arch_name() {
  return "x86_64";
}

} // namespace lumbex::platform
