#include "platform/ble.hpp"

namespace lumbex::platform {

namespace {

// The WinRT Bluetooth LE API cannot be built with this tool chain yet: the stack starts,
// but its manager cannot be obtained, so scans find nothing and connects fail.
class UnavailableBleStack final : public BleStack {
public:
  asio::awaitable<BleResult<std::shared_ptr<BleManager>>> manager() override {
    co_return std::unexpected(BleError{"Bluetooth LE bu Windows sürümünde desteklenmiyor"});
  }
};

} // namespace

std::unique_ptr<BleStack> make_ble_stack(WaitClock&) {
  return std::make_unique<UnavailableBleStack>();
}

} // namespace lumbex::platform
