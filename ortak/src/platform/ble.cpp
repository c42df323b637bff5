#include "platform/ble.hpp"

namespace lumbex::platform {

std::string format_ble_address(const BleAddress& address, char separator) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (i != 0) text += separator;
    text += hex[address[i] >> 4];
    text += hex[address[i] & 0x0F];
  }
  return text;
}

namespace {
// Bounds one stack call by ble_stack_call_limit.
template <class T> asio::awaitable<BleResult<T>> bounded(WaitClock& clock, asio::awaitable<BleResult<T>> op) {
  auto r = co_await run_for(clock, ble_stack_call_limit, std::move(op));
  if (!r) co_return std::unexpected(BleError{ble_stack_timeout_text});
  co_return std::move(*r);
}
} // namespace

asio::awaitable<BleResult<std::optional<BlePeripheralProperties>>> BlePeripheral::properties() {
  return bounded(clock_, do_properties());
}

asio::awaitable<BleResult<bool>> BlePeripheral::is_connected() {
  return bounded(clock_, do_is_connected());
}

asio::awaitable<BleResult<void>> BlePeripheral::disconnect() {
  return bounded(clock_, do_disconnect());
}

asio::awaitable<BleResult<void>> BleAdapter::stop_scan() {
  return bounded(clock_, do_stop_scan());
}

asio::awaitable<BleResult<std::shared_ptr<BlePeripheral>>> BleAdapter::peripheral(const BleAddress& id) {
  return bounded(clock_, do_peripheral(id));
}

} // namespace lumbex::platform
