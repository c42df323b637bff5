#pragma once
#include "baski/bluetooth_cache.hpp"
#include "context/host_context.hpp"

namespace lumbex {

// The Bluetooth services of the host: its clock, its stack and its connection cache.
BluetoothContext bluetooth_context(HostContext& ctx);

// A Bluetooth LE printer scan with the host's services (see bluetooth::scan_bluetooth_printers).
asio::awaitable<std::vector<YaziciBilgi>> scan_bluetooth_printers(HostContext& ctx);

} // namespace lumbex
