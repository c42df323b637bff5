#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// A path from UTF-8 text. Never build a path from a narrow string directly: on Windows
// that would read it in the ANSI code page.
inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

// The UTF-8 text of a path.
inline std::string path_to_utf8(const std::filesystem::path& path) {
  const auto text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// The UTF-8 text of a path, or none when the path is not valid Unicode (bytes that are not
// UTF-8, or on Windows an unpaired surrogate). The overload for the build's native string
// type is the one chosen.
std::optional<std::string> strict_utf8_of_native(const std::string& native);
std::optional<std::string> strict_utf8_of_native(const std::wstring& native);
inline std::optional<std::string> path_to_strict_utf8(const std::filesystem::path& path) {
  return strict_utf8_of_native(path.native());
}

} // namespace lumbex
