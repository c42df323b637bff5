#pragma once
#include "baski/bluetooth_cache.hpp"
#include "main/host_context.hpp"

namespace lumbex {

// The Bluetooth services of the host: the context's clock and stack, or, where the context
// names none, the build's real ones (made once per process), with the process's cache.
BluetoothContext bluetooth_context(HostContext& ctx);

// A Bluetooth LE printer scan with the host's services (see bluetooth::scan_bluetooth_printers).
asio::awaitable<std::vector<YaziciBilgi>> scan_bluetooth_printers(HostContext& ctx);

} // namespace lumbex
