#pragma once
#include "context/bluetooth_cache.hpp"
#include "context/host_context.hpp"
#include "context/on_baski.hpp"
#include "context/recent_jobs.hpp"
#include "fakes/fake_ble_stack.hpp"
#include "fakes/fake_child_processes.hpp"
#include "fakes/fake_diagnostics.hpp"
#include "fakes/fake_dialogs.hpp"
#include "fakes/fake_gdi.hpp"
#include "fakes/fake_registry.hpp"
#include "fakes/fake_settings_store.hpp"
#include "fakes/fake_spooler.hpp"
#include "fakes/fake_virtual_printer.hpp"
#include "fakes/faulty_file_system.hpp"
#include "fakes/virtual_wait_clock.hpp"

#include <optional>

namespace lumbex::testing {

// A fake of every object the host context lends (the platform objects, the settings store, the
// diagnostic lines and the link to the virtual printer), with a recent-job registry and a
// pre-print state of its own, for tests that build a context: script the fakes the test is
// about and leave the others untouched. The pre-print state stays in memory unless
// `pre_print_file` names a file; the file operations are the real ones (FaultyFileSystem with no
// step failing).
struct TestPlatform {
  VirtualWaitClock clock;
  FakeBleStack ble{clock};
  FakeSpooler spooler;
  FakeGdi gdi;
  FakeChildProcesses children;
  BluetoothConnectionCache bluetooth_cache;
  FakeRegistry registry;
  FakeDialogs dialogs;
  FaultyFileSystem files;
  FakeSettingsStore settings;
  RecentJobs recent_jobs;
  std::optional<std::filesystem::path> pre_print_file;
  PrePrintState pre_print{[this] { return pre_print_file; }, files};
  FakeDiagnostics diagnostics;
  FakeVirtualPrinter virtual_printer;
  // The link to the virtual printer that the context lends: the fake, unless a system test
  // lends the program's own (TcpVirtualPrinterLink) to reach a loopback listener.
  VirtualPrinterLink* virtual_printer_link = &virtual_printer;

  // A host context on `io` that lends these fakes.
  HostContext context(asio::any_io_executor io, std::optional<SanalYazici> sanal_yazici = std::nullopt) {
    return context(std::move(io), clock, ble, bluetooth_cache, std::move(sanal_yazici));
  }
  // The same with the test's own Bluetooth services (clock, stack and connection cache).
  HostContext context(asio::any_io_executor io, platform::WaitClock& test_clock, platform::BleStack& test_ble,
                      BluetoothConnectionCache& test_cache, std::optional<SanalYazici> sanal_yazici = std::nullopt) {
    return HostContext{.io = std::move(io),
                       .sanal_yazici = std::move(sanal_yazici),
                       .virtual_printer_link = *virtual_printer_link,
                       .clock = test_clock,
                       .ble = test_ble,
                       .spooler = spooler,
                       .gdi = gdi,
                       .children = children,
                       .bluetooth_cache = test_cache,
                       .registry = registry,
                       .dialogs = dialogs,
                       .files = files,
                       .settings = settings,
                       .recent_jobs = recent_jobs,
                       .pre_print = pre_print,
                       .diagnostics = diagnostics};
  }
};

} // namespace lumbex::testing
