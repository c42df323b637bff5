#include "baski/bluetooth_context.hpp"

#include "device/bluetooth/scan.hpp"

namespace lumbex {

namespace {

struct RealBluetoothServices {
  std::unique_ptr<platform::WaitClock> clock = platform::make_wait_clock();
  std::unique_ptr<platform::BleStack> stack = platform::make_ble_stack(*clock);
};

RealBluetoothServices& real_services() {
  static RealBluetoothServices* const services = new RealBluetoothServices; // kept to the end, like the cache
  return *services;
}

} // namespace

BluetoothContext bluetooth_context(HostContext& ctx) {
  platform::WaitClock& clock = ctx.clock ? *ctx.clock : *real_services().clock;
  platform::BleStack& stack = ctx.ble ? *ctx.ble : *real_services().stack;
  return BluetoothContext{stack, clock, bluetooth_connection_cache()};
}

asio::awaitable<std::vector<YaziciBilgi>> scan_bluetooth_printers(HostContext& ctx) {
  BluetoothContext bt = bluetooth_context(ctx);
  co_return co_await bluetooth::scan_bluetooth_printers(bt.stack, bt.clock);
}

} // namespace lumbex
