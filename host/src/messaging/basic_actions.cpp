#include "messaging/basic_actions.hpp"

#include "messaging/basic_replies.hpp"
#include "messaging/system_info.hpp"
#include "messaging/yanit_builders.hpp"
#include "platform/file.hpp"
#include "platform/process_info.hpp"

namespace lumbex {

asio::awaitable<std::optional<Yanit>> actions::ping(HostContext&, const Mesaj& request, const StageInput&) {
  co_return make_reply("pong", request.data);
}

asio::awaitable<std::optional<Yanit>> actions::echo(HostContext&, const Mesaj& request, const StageInput&) {
  co_return reply_echo(request.data);
}

asio::awaitable<std::optional<Yanit>> actions::time(HostContext&, const Mesaj&, const StageInput&) {
  co_return reply_time();
}

asio::awaitable<std::optional<Yanit>> actions::test(HostContext&, const Mesaj& request, const StageInput&) {
  co_return reply_test(request.data);
}

asio::awaitable<std::optional<Yanit>> actions::system_info(HostContext&, const Mesaj&, const StageInput&) {
  SistemBilgisi info = collect_system_info();
  Yanit reply = make_reply(info.os + " on " + info.arch);
  reply.system = std::move(info);
  co_return reply;
}

asio::awaitable<std::optional<Yanit>> actions::working_directory(HostContext&, const Mesaj&, const StageInput&) {
  const auto cwd = platform::current_directory();
  const std::string directory = cwd ? path_display_text(*cwd) : std::string("Unable to get working directory");
  const auto exe = platform::executable_path();
  const std::string executable = exe ? path_display_text(*exe) : std::string("Unable to get executable path");
  Yanit reply = make_reply("Working Dir: " + directory + "\nExecutable: " + executable);
  reply.system = collect_system_info();
  co_return reply;
}

} // namespace lumbex
