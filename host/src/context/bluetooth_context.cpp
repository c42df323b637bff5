#include "context/bluetooth_context.hpp"

#include "device/bluetooth/scan.hpp"

namespace lumbex {

BluetoothContext bluetooth_context(HostContext& ctx) {
  return BluetoothContext{ctx.ble, ctx.clock, ctx.bluetooth_cache};
}

asio::awaitable<std::vector<YaziciBilgi>> scan_bluetooth_printers(HostContext& ctx) {
  BluetoothContext bt = bluetooth_context(ctx);
  co_return co_await bluetooth::scan_bluetooth_printers(bt.stack, bt.clock);
}

} // namespace lumbex
