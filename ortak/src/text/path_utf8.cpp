#include "text/path_utf8.hpp"

#include "text/utf.hpp"

namespace lumbex {
namespace {

// Only the overload of the build's native string type is called.
// Byte strings are the native form: the text's bytes are the name.
[[maybe_unused]] void assign_native(std::string& native, std::string_view text) {
  native.assign(text);
}

// UTF-16 is the native form: converted here, so that the standard library's own conversion
// (which throws on ill-formed input) is never used.
[[maybe_unused]] void assign_native(std::wstring& native, std::string_view text) {
  const std::u16string units = utf8_to_utf16z(text);
  native.assign(units.begin(), units.end() - 1); // without the terminating NUL
}

} // namespace

std::filesystem::path path_from_utf8(std::string_view text) {
  std::filesystem::path::string_type native;
  assign_native(native, text);
  return std::filesystem::path(std::move(native));
}

std::string path_to_utf8(const std::filesystem::path& path) {
  return lossy_utf8_of_native(path.native());
}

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

std::string lossy_utf8_of_native(const std::string& native) {
  return make_valid_utf8(native);
}

std::string lossy_utf8_of_native(const std::wstring& native) {
  std::u16string units;
  units.reserve(native.size());
  for (const wchar_t c : native)
    units.push_back(static_cast<char16_t>(c));
  return utf16_to_utf8(units);
}

} // namespace lumbex
