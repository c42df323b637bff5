#include "text/path_utf8.hpp"

#include "text/utf.hpp"

namespace lumbex {

std::optional<std::string> strict_utf8_of_native(const std::string& native) {
  if (!is_valid_utf8(native)) return std::nullopt;
  return native;
}

std::optional<std::string> strict_utf8_of_native(const std::wstring& native) {
  // wchar_t holds UTF-16 where this overload is the native one; a surrogate must come as a pair.
  std::u16string units;
  units.reserve(native.size());
  for (std::size_t i = 0; i < native.size(); ++i) {
    const char16_t unit = static_cast<char16_t>(native[i]);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= native.size()) return std::nullopt;
      const char16_t low = static_cast<char16_t>(native[i + 1]);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (i == 0 || static_cast<char16_t>(native[i - 1]) < 0xD800 || static_cast<char16_t>(native[i - 1]) > 0xDBFF)
        return std::nullopt;
    }
    units.push_back(unit);
  }
  return utf16_to_utf8(units);
}

} // namespace lumbex
