#pragma once
#include <chrono>

#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include "ayarlar/records.hpp"
#include "fakes/fake_ble_stack.hpp"
#include "fakes/virtual_wait_clock.hpp"

namespace lumbex::testing {

using namespace std::chrono_literals;

inline constexpr const char* kPrinterId = "66:55:44:33:22:11";
inline constexpr const char* kOtherId = "0A:0B:0C:0D:0E:0F";

// The record of a Bluetooth printer named "BTYaz P58" as a scan lists it.
inline YaziciBilgi bt_printer(std::optional<std::string> id) {
  return YaziciBilgi{"BTYaz P58",  "Bluetooth", std::nullopt, false, "Available", BaglantiTuru::Bluetooth,
                     std::move(id)};
}

// A fake stack on a virtual clock; run() executes a coroutine to its end.
class BluetoothTest : public ::testing::Test {
protected:
  template <class T> T run(asio::awaitable<T> op) { return clock.run(ctx, std::move(op)); }
  platform::WaitClock::Duration elapsed() const { return clock.elapsed(); }

  // A device that advertises `name` at `at` and offers one characteristic with `flags`.
  FakeBleDevice& add_device(const char* id, std::optional<std::string> name, platform::WaitClock::Duration at = 100ms,
                            std::uint8_t flags = platform::gatt_write) {
    FakeBleDevice d;
    d.address = fake_address(id);
    d.name = std::move(name);
    d.services = {fake_service(1, {fake_characteristic(1, flags)})};
    stack.devices.push_back(d);
    stack.events.push_back({at, platform::BleEventKind::device_discovered, d.address, std::nullopt});
    return stack.devices.back();
  }

  // A printer whose connect takes 62 s in all: each step of the stack's start 9 s, the device
  // advertised at 37 s and looked up in 25 s, past the sixty-second limit of the job-based
  // prints' road.
  FakeBleDevice& add_slow_device(const char* id, std::optional<std::string> name) {
    stack.manager_step.delay = 9s;
    stack.adapters_step.delay = 9s;
    stack.events_step.delay = 9s;
    stack.start_scan_step.delay = 9s;
    FakeBleDevice& d = add_device(id, std::move(name), 37s);
    d.lookup.delay = 25s;
    return d;
  }

  // The clock and the stack outlive the io_context, whose coroutines may still refer to them.
  VirtualWaitClock clock;
  FakeBleStack stack{clock};
  asio::io_context ctx;
};

} // namespace lumbex::testing
