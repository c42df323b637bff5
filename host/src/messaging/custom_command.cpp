#include "messaging/custom_command.hpp"

namespace lumbex {
namespace {

std::string replace_all(std::string_view text, std::string_view placeholder, std::string_view with) {
  std::string out;
  out.reserve(text.size());
  for (;;) {
    const auto at = text.find(placeholder);
    if (at == std::string_view::npos) break;
    out.append(text.substr(0, at));
    out.append(with);
    text.remove_prefix(at + placeholder.size());
  }
  out.append(text);
  return out;
}

} // namespace

std::string fill_response_template(std::string_view response_template, const std::optional<std::string>& data,
                                   std::uint64_t now) {
  std::string text = data ? replace_all(response_template, "{user_input}", *data) : std::string(response_template);
  return replace_all(text, "{timestamp}", std::to_string(now));
}

} // namespace lumbex
