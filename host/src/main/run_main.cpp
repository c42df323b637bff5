#include "main/run_main.hpp"

#include "actions/action_table.hpp"
#include "ayarlar/settings_store.hpp"
#include "context/bluetooth_cache.hpp"
#include "context/host_context.hpp"
#include "context/on_baski.hpp"
#include "context/recent_jobs.hpp"
#include "main/runtime.hpp"
#include "messaging/byte_stream.hpp"
#include "messaging/handle_message.hpp"
#include "messaging/message_loop.hpp"
#include "platform/ble.hpp"
#include "platform/child_process.hpp"
#include "platform/command_line.hpp"
#include "platform/dialogs.hpp"
#include "platform/env.hpp"
#include "platform/file_system.hpp"
#include "platform/gdi.hpp"
#include "platform/registry.hpp"
#include "platform/spooler.hpp"
#include "platform/std_streams.hpp"
#include "platform/wait_clock.hpp"
#include "sihirbaz/run_setup_wizard.hpp"
#include "virtual_printer/config.hpp"
#include "virtual_printer/send.hpp"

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

// Stops the runtime's workers when it goes, leaving its contexts to the objects made on them.
class StopWorkersOnExit {
public:
  explicit StopWorkersOnExit(Runtime& runtime) : runtime_(runtime) {}
  StopWorkersOnExit(const StopWorkersOnExit&) = delete;
  StopWorkersOnExit& operator=(const StopWorkersOnExit&) = delete;
  ~StopWorkersOnExit() { runtime_.stop(); }

private:
  Runtime& runtime_;
};

// Host mode: the virtual printer, then the message loop until the connection ends.
void run_host(Runtime& runtime, HostContext& ctx) {
  auto sanal_yazici = load_virtual_printer_config(ctx.settings, ctx.files);
  if (!sanal_yazici) {
    platform::write_standard_error("Sanal yazıcı yapılandırması geçersiz: " + sanal_yazici.error() + "\n");
    return;
  }
  ctx.sanal_yazici = std::move(*sanal_yazici);
  StandardInput input;
  StandardOutput output;
  BufferedInput in(input);
  BufferedOutput out(output);
  const auto handle = [&](const Mesaj& request) {
    return runtime.block_on(handle_message(ctx, action_table(), virtual_printer_table(), request));
  };
  const MessageLoopSteps steps{.max_message_size = [&] { return ctx.settings.load_or_default().max_message_size; },
                               .handle = handle};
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
  platform::make_file_size_limit_a_write_error();

  // The composition root: every platform object and every piece of process-wide state (the
  // settings store, the recent-job registry, the pre-print state) is built here, once, and lent
  // to the modules through the host context. Objects are destroyed in the reverse order of
  // their declaration, and the order below is what makes the exit safe:
  // - The runtime comes first and goes last: the locks of the Bluetooth cache and the objects
  //   the stack makes live on its contexts, which must outlive them.
  // - The clock comes before the stack that waits on it; the stack before the cache, whose
  //   connection holds one of the stack's devices.
  // - `workers_stopped` comes last and goes first: it stops and joins the runtime's workers, so
  //   nothing that holds a lock is destroyed while a worker can still touch it.
  const std::unique_ptr<Runtime> runtime = build_runtime();
  const std::unique_ptr<platform::WaitClock> clock = platform::make_wait_clock();
  const std::unique_ptr<platform::BleStack> ble = platform::make_ble_stack(*clock);
  const std::unique_ptr<platform::Spooler> spooler = platform::make_spooler();
  const std::unique_ptr<platform::Gdi> gdi = platform::make_gdi();
  const std::unique_ptr<platform::ChildProcesses> children = platform::make_child_processes();
  const std::unique_ptr<platform::Registry> registry = platform::make_registry();
  const std::unique_ptr<platform::Dialogs> dialogs = platform::make_dialogs();
  platform::RealFileSystem files;
  BluetoothConnectionCache bluetooth_cache;
  FolderSettingsStore settings(files);
  RecentJobs recent_jobs;
  PrePrintState pre_print([&settings] { return on_baski_path(settings); }, files);
  StandardErrorDiagnostics diagnostics;
  TcpVirtualPrinterLink virtual_printer_link;
  const StopWorkersOnExit workers_stopped(*runtime);

  HostContext ctx{.io = runtime->io_executor(),
                  .sanal_yazici = std::nullopt,
                  .virtual_printer_link = virtual_printer_link,
                  .clock = *clock,
                  .ble = *ble,
                  .spooler = *spooler,
                  .gdi = *gdi,
                  .children = *children,
                  .bluetooth_cache = bluetooth_cache,
                  .registry = *registry,
                  .dialogs = *dialogs,
                  .files = files,
                  .settings = settings,
                  .recent_jobs = recent_jobs,
                  .pre_print = pre_print,
                  .diagnostics = diagnostics};

  ctx.command_line = platform::command_line_arguments();
  auto arguments = ctx.command_line;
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
