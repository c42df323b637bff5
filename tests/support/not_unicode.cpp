#include "support/not_unicode.hpp"

#include "text/path_utf8.hpp"

#include <system_error>

namespace lumbex::testing {
namespace {

// The unit that is not Unicode, for each native string type (only the build's own is called).
[[maybe_unused]] void append_bad_unit(std::string& native) {
  native += '\xFF';
}
[[maybe_unused]] void append_bad_unit(std::wstring& native) {
  native += static_cast<wchar_t>(0xD800);
}

} // namespace

std::filesystem::path not_unicode_name(std::string_view before, std::string_view after) {
  std::filesystem::path::string_type native = path_from_utf8(before).native();
  append_bad_unit(native);
  native += path_from_utf8(after).native();
  return std::filesystem::path(std::move(native));
}

std::string not_unicode_shown(std::string_view before, std::string_view after) {
  return std::string(before) + "\xEF\xBF\xBD" + std::string(after);
}

std::filesystem::path not_unicode_folder(const std::filesystem::path& base, std::string_view name) {
  const auto bad = base / not_unicode_name("x", "");
  std::error_code ignored;
  std::filesystem::create_directories(bad, ignored); // fails where such a name cannot exist
  std::filesystem::create_directories(base / path_from_utf8(name), ignored);
  return bad / ".." / path_from_utf8(name);
}

} // namespace lumbex::testing
