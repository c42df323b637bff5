#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Paths and UTF-8 text. A path from outside (an environment value, the program's own file name,
// a folder the user made) need not be valid Unicode: on Windows it may hold an unpaired
// surrogate, elsewhere bytes that are not UTF-8. None of these conversions throws; where a text
// must name the same file again (a manifest path, a registry value, SQLite's file name), use
// the strict form and handle its absence.

namespace lumbex {

// A path from UTF-8 text. Never build a path from a narrow string directly: on Windows that
// would read it in the ANSI code page. On Windows ill-formed sequences become U+FFFD;
// elsewhere the bytes are the path as they are.
std::filesystem::path path_from_utf8(std::string_view text);

// The UTF-8 text of a path for showing it (messages, message boxes, uninstall entries): what is
// not valid Unicode becomes U+FFFD. Use path_to_strict_utf8 when the text must name the same
// file again.
std::string path_to_utf8(const std::filesystem::path& path);

// The UTF-8 text of a path, or none when the path is not valid Unicode (bytes that are not
// UTF-8, or on Windows an unpaired surrogate). The overload for the build's native string
// type is the one chosen.
std::optional<std::string> strict_utf8_of_native(const std::string& native);
std::optional<std::string> strict_utf8_of_native(const std::wstring& native);
inline std::optional<std::string> path_to_strict_utf8(const std::filesystem::path& path) {
  return strict_utf8_of_native(path.native());
}

// The text of a native string with what is not valid Unicode replaced by U+FFFD; the overload
// for the build's native string type is the one chosen.
std::string lossy_utf8_of_native(const std::string& native);
std::string lossy_utf8_of_native(const std::wstring& native);

} // namespace lumbex
