#pragma once
#include "baski/bluetooth_cache.hpp"
#include "context/host_context.hpp"
#include "fakes/fake_ble_stack.hpp"
#include "fakes/fake_child_processes.hpp"
#include "fakes/fake_diagnostics.hpp"
#include "fakes/fake_dialogs.hpp"
#include "fakes/fake_gdi.hpp"
#include "fakes/fake_registry.hpp"
#include "fakes/fake_settings_reads.hpp"
#include "fakes/fake_spooler.hpp"
#include "fakes/virtual_wait_clock.hpp"

#include <optional>

namespace lumbex::testing {

// A fake of every object the host context lends (the platform objects, the settings reads
// and the diagnostic lines), for tests that build a context: script the fakes the test is
// about and leave the others untouched.
struct TestPlatform {
  VirtualWaitClock clock;
  FakeBleStack ble{clock};
  FakeSpooler spooler;
  FakeGdi gdi;
  FakeChildProcesses children;
  BluetoothConnectionCache bluetooth_cache;
  FakeRegistry registry;
  FakeDialogs dialogs;
  FakeSettingsReads settings;
  FakeDiagnostics diagnostics;

  // A host context on `io` that lends these fakes.
  HostContext context(asio::any_io_executor io, std::optional<SanalYazici> sanal = std::nullopt) {
    return HostContext{.io = std::move(io),
                       .sanal_yazici = std::move(sanal),
                       .clock = clock,
                       .ble = ble,
                       .spooler = spooler,
                       .gdi = gdi,
                       .children = children,
                       .bluetooth_cache = bluetooth_cache,
                       .registry = registry,
                       .dialogs = dialogs,
                       .settings = settings,
                       .diagnostics = diagnostics};
  }
};

} // namespace lumbex::testing
