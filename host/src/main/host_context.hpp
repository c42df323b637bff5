#pragma once
#include "virtual_printer/config.hpp"

#include <asio/any_io_executor.hpp>

#include <optional>

namespace lumbex {

namespace platform {
class BleStack;
class ChildProcesses;
class Gdi;
class Spooler;
class WaitClock;
} // namespace platform

// What the request handler and the services it calls share for the life of the process:
// the runtime's worker executor, the platform services built once at start-up, and the
// optional virtual printer. Start-up owns it; everything else borrows it.
struct HostContext {
  // Executor of the runtime's workers: sockets, timers and child processes live on it.
  asio::any_io_executor io;
  // The virtual printer read at start-up; never changed afterwards.
  std::optional<SanalYazici> sanal_yazici;
  // The clock of timed waits and the Bluetooth LE stack; left null, the build's real ones
  // are made on first use (see baski/bluetooth_context.hpp).
  platform::WaitClock* clock = nullptr;
  platform::BleStack* ble = nullptr;
  // The print spooler and GDI; left null, the build's real ones (printer/printer_services.hpp).
  platform::Spooler* spooler = nullptr;
  platform::Gdi* gdi = nullptr;
  // Child processes (PowerShell); left null, the build's real ones (surucu/driver_services.hpp).
  platform::ChildProcesses* children = nullptr;
};

} // namespace lumbex
