#include "messaging/handle_basic_action.hpp"

#include "ayarlar/records.hpp"
#include "messaging/basic_replies.hpp"
#include "messaging/custom_command.hpp"
#include "messaging/mesaj.hpp"
#include "messaging/parse_message.hpp"
#include "messaging/system_info.hpp"
#include "messaging/yanit_builders.hpp"
#include "platform/file.hpp"
#include "platform/process_info.hpp"

#include <utility>

namespace lumbex {
namespace {

const OzelKomut* find_enabled_command(const Ayarlar& settings, std::string_view action) {
  for (const auto& command : settings.custom_commands) {
    if (command.enabled && command.name == action) return &command;
  }
  return nullptr;
}

Yanit reply_config(BasicServices& services, std::optional<std::string> data) {
  const Ayarlar at_start = services.load_settings_or_default();
  std::string result;
  if (data == "show") {
    result = serialize_ayarlar_pretty(at_start);
  } else if (data == "reload") {
    result = serialize_ayarlar_pretty(services.load_settings_or_default());
  } else if (data == "test_file_access") {
    auto path = services.resolve_config_path();
    result = path ? "Config path accessible: " + path_display_text(*path) : "File access error: " + path.error();
  } else {
    result = "Available config actions: show, reload, test_file_access, save";
  }
  Yanit reply = make_reply(result);
  reply.echo = std::move(data);
  return reply;
}

Yanit reply_system_info() {
  SistemBilgisi info = collect_system_info();
  Yanit reply = make_reply(info.os + " on " + info.arch);
  reply.system = std::move(info);
  return reply;
}

Yanit reply_working_directory() {
  const auto cwd = platform::current_directory();
  const std::string directory = cwd ? path_display_text(*cwd) : std::string("Unable to get working directory");
  const auto exe = platform::executable_path();
  const std::string executable = exe ? path_display_text(*exe) : std::string("Unable to get executable path");
  Yanit reply = make_reply("Working Dir: " + directory + "\nExecutable: " + executable);
  reply.system = collect_system_info();
  return reply;
}

// The custom command search: found in the start settings, then looked up again in settings
// read anew, whose template answers.
Yanit reply_custom_command(BasicServices& services, const Ayarlar& at_start, const Mesaj& request) {
  if (find_enabled_command(at_start, request.action) == nullptr) return make_reply("Unknown action: " + request.action);
  const Ayarlar again = services.load_settings_or_default();
  const OzelKomut* command = find_enabled_command(again, request.action);
  if (command == nullptr)
    return make_reply("Custom command '" + request.action + "' not found or disabled", request.data);
  std::string text = fill_response_template(command->response_template, request.data, unix_timestamp_now());
  return make_reply(text, request.data);
}

Yanit dispatch(BasicServices& services, const Ayarlar& at_start, Mesaj& request) {
  const std::string& action = request.action;
  if (action == "ping") return make_reply("pong", request.data);
  if (action == "echo") return reply_echo(std::move(request.data));
  if (action == "time") return reply_time();
  if (action == "test") return reply_test(std::move(request.data));
  if (action == "config") return reply_config(services, std::move(request.data));
  if (action == "system_info") return reply_system_info();
  if (action == "list_printers") return services.reply_list_printers();
  if (action == "working_directory") return reply_working_directory();
  return reply_custom_command(services, at_start, request);
}

} // namespace

Yanit handle_basic_action(BasicServices& services, std::string_view raw_request) {
  auto request = parse_message(raw_request);
  if (!request) return make_reply_from_string("ERROR: JSON parse error: " + request.error());
  const Ayarlar at_start = services.load_settings_or_default();
  if (at_start.debug_mode) services.write_diagnostic("🐛 Debug - Processing action: " + request->action + "\n");
  std::optional<std::string> message_id = std::move(request->_messageId);
  Yanit reply = dispatch(services, at_start, *request);
  reply._messageId = std::move(message_id);
  return reply;
}

} // namespace lumbex
