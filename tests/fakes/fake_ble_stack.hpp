#pragma once
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ble.hpp"
#include "platform/wait_clock.hpp"

namespace lumbex::testing {

// The scripted outcome of one stack call: after `delay`, success or `error`; with `hang`
// the call never finishes by itself. With `ignores_cancellation` the call behaves like a
// blocking system call that breaks the backend contract: a cancellation does not end it, the
// whole delay passes and the scripted outcome follows.
struct FakeBleStep {
  platform::WaitClock::Duration delay{};
  std::optional<std::string> error;
  bool hang = false;
  bool ignores_cancellation = false;
};

// An event delivered at `at` (virtual time since the clock's start) to every event stream
// that exists then; `new_name` changes the device's advertised name from then on.
struct FakeBleTimedEvent {
  platform::WaitClock::Duration at{};
  platform::BleEventKind kind = platform::BleEventKind::device_discovered;
  platform::BleAddress id{};
  std::optional<std::string> new_name;
};

// One device near the fake adapter.
struct FakeBleDevice {
  platform::BleAddress address{};
  std::optional<std::string> name;
  bool no_properties = false;
  FakeBleStep lookup, properties, is_connected, discover, disconnect;
  std::vector<FakeBleStep> connects;   // attempt k plays connects[k-1]; later attempts succeed
  std::vector<bool> connected_answers; // answer k of the connected question; later: the real state
  std::vector<platform::BleService> services;
  std::map<int, FakeBleStep> writes; // by the device's 1-based write number
  // State.
  bool connected = false;
  int connect_calls = 0;
  int is_connected_calls = 0;
  int write_calls = 0;
};

// An in-process Bluetooth LE stack for unit tests, timed by a (virtual) clock: every call is
// scripted and recorded.
class FakeBleStack final : public platform::BleStack {
public:
  struct Write {
    platform::BleAddress device{};
    std::vector<std::uint8_t> bytes;
    platform::BleWriteType type{};
    platform::WaitClock::Duration at{};
  };

  explicit FakeBleStack(platform::WaitClock& clock) : clock_(clock) {}
  asio::awaitable<platform::BleResult<std::shared_ptr<platform::BleManager>>> manager() override;

  // Script.
  FakeBleStep manager_step, adapters_step, start_scan_step, events_step, stop_scan_step;
  std::size_t adapter_count = 1;
  std::vector<FakeBleTimedEvent> events;
  std::optional<platform::WaitClock::Duration> stream_ends_at;
  std::vector<FakeBleDevice> devices;

  // Record: one entry per call, e.g. "manager", "start_scan", "connect 66:55:44:33:22:11".
  std::vector<std::string> calls;
  std::vector<Write> writes;
  int count(std::string_view call_prefix) const;
  // Peripheral handles handed out and still held by someone.
  std::size_t live_peripherals() const;

  // Internals shared with the fake's objects.
  platform::WaitClock& clock() { return clock_; }
  FakeBleDevice* find(const platform::BleAddress& a);
  asio::awaitable<std::optional<std::string>> play(const FakeBleStep& step);
  std::vector<std::weak_ptr<platform::BlePeripheral>> handed_out;

private:
  platform::WaitClock& clock_;
};

// A characteristic with the given last UUID byte and property flags.
platform::BleCharacteristic fake_characteristic(std::uint8_t uuid_last, std::uint8_t properties,
                                                std::uint8_t service_last = 1);
// A service with the given last UUID byte holding the characteristics.
platform::BleService fake_service(std::uint8_t uuid_last, std::vector<platform::BleCharacteristic> characteristics);
// An address from its id text "AA:BB:CC:DD:EE:FF".
platform::BleAddress fake_address(std::string_view text);

} // namespace lumbex::testing
