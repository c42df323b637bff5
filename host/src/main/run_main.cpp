#include "main/run_main.hpp"

#include "ayarlar/store.hpp"
#include "main/host_context.hpp"
#include "main/host_services.hpp"
#include "main/runtime.hpp"
#include "messaging/byte_stream.hpp"
#include "messaging/handle_message.hpp"
#include "messaging/message_loop.hpp"
#include "platform/command_line.hpp"
#include "platform/env.hpp"
#include "platform/std_streams.hpp"
#include "sihirbaz/run_setup_wizard.hpp"
#include "virtual_printer/config.hpp"

#include <algorithm>
#include <cstdlib>

namespace lumbex {
namespace {

std::unique_ptr<Runtime> build_runtime() {
  const auto setting = platform::read_env(worker_threads_env);
  std::optional<std::string_view> count;
  if (setting.state == platform::EnvValue::State::set) count = setting.value;
  auto runtime = Runtime::create(runtime_worker_count(count));
  if (!runtime) {
    platform::write_standard_error("Failed building the Runtime: " + runtime.error() + "\n");
    std::_Exit(101);
  }
  return std::move(*runtime);
}

// Host mode: the virtual printer, then the message loop until the connection ends.
void run_host(Runtime& runtime, HostContext& ctx) {
  auto sanal = load_virtual_printer_config();
  if (!sanal) {
    platform::write_standard_error("Sanal yazıcı yapılandırması geçersiz: " + sanal.error() + "\n");
    return;
  }
  ctx.sanal_yazici = std::move(*sanal);
  HostServices services(ctx);
  StandardInput input;
  StandardOutput output;
  BufferedInput in(input);
  BufferedOutput out(output);
  const MessageLoopSteps steps{.max_message_size = [] { return load_settings_or_default().max_message_size; },
                               .handle =
                                   [&](const Mesaj& request, std::string_view raw) {
                                     return runtime.block_on(handle_message(services, request, raw, ctx.sanal_yazici));
                                   }};
  run_message_loop(in, out, steps);
}

} // namespace

StartMode choose_start_mode(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return StartMode::install;
  if (std::ranges::find(arguments, "--kaldir") != arguments.end()) return StartMode::uninstall;
  if (std::ranges::find(arguments, "--kur") != arguments.end()) return StartMode::install;
  return StartMode::host;
}

int run_main() {
  platform::prepare_standard_streams();
  const auto runtime = build_runtime();
  HostContext ctx{.io = runtime->io_executor(), .sanal_yazici = std::nullopt};

  auto arguments = platform::command_line_arguments();
  if (!arguments.empty()) arguments.erase(arguments.begin());
  switch (choose_start_mode(arguments)) {
  case StartMode::install:
    return run_setup_wizard(ctx, false);
  case StartMode::uninstall:
    return run_setup_wizard(ctx, true);
  case StartMode::host:
    break;
  }
  run_host(*runtime, ctx);
  return 0;
}

} // namespace lumbex
