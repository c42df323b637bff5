#include "messaging/custom_command.hpp"

#include "messaging/yanit_builders.hpp"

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

const OzelKomut* find_enabled_command(const Ayarlar& settings, std::string_view action) {
  for (const auto& command : settings.custom_commands) {
    if (command.enabled && command.name == action) return &command;
  }
  return nullptr;
}

} // namespace

std::string fill_response_template(std::string_view response_template, const std::optional<std::string>& data,
                                   std::uint64_t now) {
  std::string text = data ? replace_all(response_template, "{user_input}", *data) : std::string(response_template);
  return replace_all(text, "{timestamp}", std::to_string(now));
}

Yanit reply_custom_command(HostContext& ctx, const Ayarlar& at_start, const Mesaj& request) {
  if (find_enabled_command(at_start, request.action) == nullptr) return make_reply("Unknown action: " + request.action);
  const Ayarlar again = ctx.settings.load_or_default();
  const OzelKomut* command = find_enabled_command(again, request.action);
  if (command == nullptr)
    return make_reply("Custom command '" + request.action + "' not found or disabled", request.data);
  std::string text = fill_response_template(command->response_template, request.data, unix_timestamp_now());
  return make_reply(text, request.data);
}

} // namespace lumbex
