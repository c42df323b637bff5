#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// Names and environment values that are not valid Unicode, made the way each system allows:
// on Windows an unpaired surrogate (U+D800), elsewhere the byte 0xFF. Both show as U+FFFD in a
// lossy text, so one expected text serves both builds.

namespace lumbex::testing {

// `before`, the unit that is not Unicode, then `after`, as one path name.
std::filesystem::path not_unicode_name(std::string_view before, std::string_view after);

// The lossy text of not_unicode_name(before, after): U+FFFD in place of the bad unit.
std::string not_unicode_shown(std::string_view before, std::string_view after);

// A folder whose path is not valid Unicode but that names `base`/`name` all the same:
// `base`/<not Unicode>/../`name`. Windows (and Wine, which cannot make such a name at all)
// drops the ".." with the component before it; elsewhere that component is made as a real
// folder, so the path leads through it. `base`/`name` exists on return.
std::filesystem::path not_unicode_folder(const std::filesystem::path& base, std::string_view name);

// Sets an environment variable of this process to the path's native value, unchanged (set_env
// takes UTF-8 text, which cannot hold such a value on Windows).
void set_native_env(std::string_view name, const std::filesystem::path& value);

} // namespace lumbex::testing
