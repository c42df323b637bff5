#include "platform/dialogs.hpp"

#include <windows.h>

namespace lumbex::platform {
namespace {

// user32's MessageBoxW.
class Win32Dialogs final : public Dialogs {
public:
  int message_box(const char16_t* text, const char16_t* caption, std::uint32_t flags) override {
    return ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text), reinterpret_cast<const wchar_t*>(caption),
                         flags);
  }
};

} // namespace

std::unique_ptr<Dialogs> make_dialogs() {
  return std::make_unique<Win32Dialogs>();
}

} // namespace lumbex::platform
