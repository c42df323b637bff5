#pragma once
#include "ayarlar/records.hpp"
#include "context/host_context.hpp"

#include <asio/awaitable.hpp>

#include <vector>

namespace lumbex {

// What the Bluetooth print paths work with: the stack, the clock of their waits and the cache.
struct BluetoothContext {
  platform::BleStack& stack;
  platform::WaitClock& clock;
  BluetoothConnectionCache& cache;
};

// The Bluetooth services of the host: its clock, its stack and its connection cache.
BluetoothContext bluetooth_context(HostContext& ctx);

// A Bluetooth LE printer scan with the host's services (see bluetooth::scan_bluetooth_printers).
asio::awaitable<std::vector<YaziciBilgi>> scan_bluetooth_printers(HostContext& ctx);

} // namespace lumbex
