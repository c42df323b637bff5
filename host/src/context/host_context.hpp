#pragma once
#include "ayarlar/settings_store.hpp"
#include "context/bluetooth_cache.hpp"
#include "context/diagnostics.hpp"
#include "context/on_baski.hpp"
#include "context/recent_jobs.hpp"
#include "context/sanal_yazici.hpp"
#include "context/virtual_printer_link.hpp"

#include <asio/any_io_executor.hpp>

#include <optional>
#include <string>
#include <vector>

namespace lumbex {

namespace platform {
class BleStack;
class ChildProcesses;
class Dialogs;
class FileSystem;
class Gdi;
class Registry;
class Spooler;
class WaitClock;
} // namespace platform

// What the request handler and the actions it runs share for the life of the process: the
// runtime's worker executor, the platform objects, the optional virtual printer, the settings
// store, the print jobs' recent-job registry, pre-print state and Bluetooth connection cache,
// and where the host's diagnostic lines go.
// Start-up (run_main) builds every object named here once and lends it; nothing below
// start-up makes a platform object of its own. Tests lend fakes.
struct HostContext {
  // Executor of the runtime's workers: sockets, timers and child processes live on it.
  asio::any_io_executor io;
  // The virtual printer read at start-up; never changed afterwards. With one, the request
  // handler runs what the virtual printer answers itself, and every print goes there: the
  // job-based prints decide it as their target (print_target), the QR prints are among what it
  // answers itself and take it without the settings (virtual_printer_target). Without one the
  // QR prints go to the selected printer (selected_printer_target). The driver, printer-status
  // and settings-change actions ask for it too.
  std::optional<SanalYazici> sanal_yazici;
  // The way the prints' bytes reach the virtual printer.
  VirtualPrinterLink& virtual_printer_link;
  // The program's command line as start-up read it, the program first; the management actions
  // look for their marker in it.
  std::vector<std::string> command_line;

  // The clock of timed waits.
  platform::WaitClock& clock;
  // The Bluetooth LE stack, timed by `clock`.
  platform::BleStack& ble;
  // The print spooler and GDI.
  platform::Spooler& spooler;
  platform::Gdi& gdi;
  // Other programs the host starts (PowerShell), hidden and with a time limit.
  platform::ChildProcesses& children;
  // The one Bluetooth LE printer connection kept between jobs.
  BluetoothConnectionCache& bluetooth_cache;
  // The current user's registry (browser registrations, uninstall entry).
  platform::Registry& registry;
  // The setup wizard's message boxes.
  platform::Dialogs& dialogs;
  // Every file operation of the host's modules: files read, written and made, names looked at,
  // folders made and worked in, the current folder. No module calls the system's own.
  platform::FileSystem& files;
  // The settings store: the settings folder, its lock, reads and guarded changes.
  SettingsStore& settings;
  // The identifiers of the jobs printed lately.
  RecentJobs& recent_jobs;
  // The header rows already printed ahead on each printer.
  PrePrintState& pre_print;
  // The host's diagnostic lines (standard error in the program), the setup wizard's included.
  Diagnostics& diagnostics;
};

} // namespace lumbex
