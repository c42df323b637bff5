/*
 * Builds the fake Bluetooth LE object graph: FakeBleStack::manager hands out a FakeManager, whose
 * adapters hand out peripherals and event streams. Every object holds a reference to the stack, so
 * the stack must outlive them all. Each call appends a line to calls and plays its scripted
 * FakeBleStep through play, which waits on the stack's clock and yields the scripted error.
 * Per-device state (connected flag, call counters, name) lives in the stack's FakeBleDevice and is
 * looked up by address through find.
 */
#include "fakes/fake_ble_stack.hpp"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include <asio/this_coro.hpp>

namespace lumbex::testing {

using platform::BleAddress;
using platform::BleError;
using platform::BleResult;

namespace {

std::string text_of(const BleAddress& a) {
  return platform::format_ble_address(a, ':');
}

// Wraps a message as the error of any BleResult.
template <class T> BleResult<T> fail(const std::string& e) {
  return std::unexpected(BleError{e});
}

class FakePeripheral final : public platform::BlePeripheral {
public:
  FakePeripheral(FakeBleStack& s, BleAddress a) : BlePeripheral(s.clock()), stack_(s), address_(a) {}
  BleAddress address() const override { return address_; }

  asio::awaitable<BleResult<void>> connect() override {
    FakeBleDevice& d = dev();
    stack_.calls.push_back("connect " + text_of(address_));
    // k counts from 0, so attempt k + 1 plays connects[k]; past the scripted list a default step
    // succeeds at once.
    const std::size_t k = static_cast<std::size_t>(d.connect_calls++);
    FakeBleStep step = k < d.connects.size() ? d.connects[k] : FakeBleStep{};
    // A failed connect leaves the connected flag as it was.
    if (auto e = co_await stack_.play(step)) co_return fail<void>(*e);
    dev().connected = true;
    co_return BleResult<void>{};
  }
  asio::awaitable<BleResult<void>> discover_services() override {
    stack_.calls.push_back("discover " + text_of(address_));
    if (auto e = co_await stack_.play(dev().discover)) co_return fail<void>(*e);
    co_return BleResult<void>{};
  }
  // Returns the device's scripted services whether or not discover_services ran.
  std::vector<platform::BleService> services() const override { return stack_.find(address_)->services; }
  asio::awaitable<BleResult<void>> write(const platform::BleCharacteristic&, std::span<const std::uint8_t> bytes,
                                         platform::BleWriteType type) override {
    FakeBleDevice& d = dev();
    stack_.calls.push_back("write " + text_of(address_));
    // The write number is taken before the step plays, so a failing write still uses up its number
    // but is not recorded in stack_.writes.
    const int n = ++d.write_calls;
    // The bytes are copied before the coroutine suspends, so the record does not depend on the
    // caller's buffer afterwards.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    if (auto it = d.writes.find(n); it != d.writes.end())
      if (auto e = co_await stack_.play(it->second)) co_return fail<void>(*e);
    // at is the virtual time elapsed since the clock's epoch.
    stack_.writes.push_back({address_, std::move(copy), type, stack_.clock().now() - platform::WaitClock::TimePoint{}});
    co_return BleResult<void>{};
  }

protected:
  asio::awaitable<BleResult<std::optional<platform::BlePeripheralProperties>>> do_properties() override {
    stack_.calls.push_back("properties " + text_of(address_));
    if (auto e = co_await stack_.play(dev().properties))
      co_return fail<std::optional<platform::BlePeripheralProperties>>(*e);
    // no_properties gives success with no properties, after the step has played.
    if (dev().no_properties) co_return std::optional<platform::BlePeripheralProperties>();
    co_return std::optional<platform::BlePeripheralProperties>(platform::BlePeripheralProperties{address_, dev().name});
  }
  asio::awaitable<BleResult<bool>> do_is_connected() override {
    FakeBleDevice& d = dev();
    stack_.calls.push_back("is_connected " + text_of(address_));
    const std::size_t k = static_cast<std::size_t>(d.is_connected_calls++);
    if (auto e = co_await stack_.play(d.is_connected)) co_return fail<bool>(*e);
    // The scripted answers come first, then the device's connected flag; the counter advances even
    // when the step fails.
    co_return k < d.connected_answers.size() ? d.connected_answers[k] : dev().connected;
  }
  asio::awaitable<BleResult<void>> do_disconnect() override {
    stack_.calls.push_back("disconnect " + text_of(address_));
    if (auto e = co_await stack_.play(dev().disconnect)) co_return fail<void>(*e);
    dev().connected = false;
    co_return BleResult<void>{};
  }

private:
  FakeBleDevice& dev() { return *stack_.find(address_); }
  FakeBleStack& stack_;
  BleAddress address_;
};

class FakeEventStream final : public platform::BleEventStream {
public:
  // created_ is the stream's creation time; events scheduled before it are skipped, so each stream
  // sees only later events.
  explicit FakeEventStream(FakeBleStack& s) : stack_(s), created_(s.clock().now() - platform::WaitClock::TimePoint{}) {}
  asio::awaitable<std::optional<platform::BleEvent>> next() override {
    while (next_ < stack_.events.size() && stack_.events[next_].at < created_)
      ++next_;
    // The stream ends when no events remain or when stream_ends_at comes at or before the next
    // event. Without stream_ends_at it sleeps until the maximum time, so it never ends by itself.
    if (next_ >= stack_.events.size() || (stack_.stream_ends_at && *stack_.stream_ends_at <= stack_.events[next_].at)) {
      if (!stack_.stream_ends_at) co_await stack_.clock().sleep_until(platform::WaitClock::TimePoint::max());
      // With stream_ends_at it waits until that time and then returns nullopt.
      co_await stack_.clock().sleep_until(platform::WaitClock::TimePoint{} + *stack_.stream_ends_at);
      co_return std::nullopt;
    }
    // The event is copied before the sleep, so it stays intact whatever happens to the script
    // meanwhile.
    const FakeBleTimedEvent e = stack_.events[next_];
    co_await stack_.clock().sleep_until(platform::WaitClock::TimePoint{} + e.at);
    ++next_;
    // A new name takes effect when the event is delivered, and only if the device is in the
    // script.
    if (e.new_name)
      if (FakeBleDevice* d = stack_.find(e.id)) d->name = e.new_name;
    co_return platform::BleEvent{e.kind, e.id};
  }

private:
  FakeBleStack& stack_;
  platform::WaitClock::Duration created_;
  std::size_t next_ = 0;
};

class FakeAdapter final : public platform::BleAdapter {
public:
  explicit FakeAdapter(FakeBleStack& s) : BleAdapter(s.clock()), stack_(s) {}
  asio::awaitable<BleResult<void>> start_scan() override {
    stack_.calls.push_back("start_scan");
    if (auto e = co_await stack_.play(stack_.start_scan_step)) co_return fail<void>(*e);
    co_return BleResult<void>{};
  }
  asio::awaitable<BleResult<std::unique_ptr<platform::BleEventStream>>> events() override {
    stack_.calls.push_back("events");
    if (auto e = co_await stack_.play(stack_.events_step))
      co_return fail<std::unique_ptr<platform::BleEventStream>>(*e);
    // Each call creates a new stream that starts from the current virtual time.
    co_return std::unique_ptr<platform::BleEventStream>(std::make_unique<FakeEventStream>(stack_));
  }

protected:
  asio::awaitable<BleResult<void>> do_stop_scan() override {
    stack_.calls.push_back("stop_scan");
    if (auto e = co_await stack_.play(stack_.stop_scan_step)) co_return fail<void>(*e);
    co_return BleResult<void>{};
  }
  asio::awaitable<BleResult<std::shared_ptr<platform::BlePeripheral>>> do_peripheral(const BleAddress& id) override {
    const BleAddress a = id;
    stack_.calls.push_back("lookup " + text_of(a));
    FakeBleDevice* d = stack_.find(a);
    // An unknown address fails at once with a fixed text and no step is played.
    if (!d) co_return fail<std::shared_ptr<platform::BlePeripheral>>("Cihaz yok");
    if (auto e = co_await stack_.play(d->lookup)) co_return fail<std::shared_ptr<platform::BlePeripheral>>(*e);
    auto p = std::make_shared<FakePeripheral>(stack_, a);
    // A weak_ptr is kept so live_peripherals can count the handles still held without keeping them
    // alive.
    stack_.handed_out.push_back(p);
    co_return std::shared_ptr<platform::BlePeripheral>(std::move(p));
  }

private:
  FakeBleStack& stack_;
};

class FakeManager final : public platform::BleManager {
public:
  explicit FakeManager(FakeBleStack& s) : stack_(s) {}
  asio::awaitable<BleResult<std::vector<std::shared_ptr<platform::BleAdapter>>>> adapters() override {
    stack_.calls.push_back("adapters");
    if (auto e = co_await stack_.play(stack_.adapters_step))
      co_return fail<std::vector<std::shared_ptr<platform::BleAdapter>>>(*e);
    std::vector<std::shared_ptr<platform::BleAdapter>> list;
    // Creates adapter_count new adapters, all reading the same stack script.
    for (std::size_t i = 0; i < stack_.adapter_count; ++i)
      list.push_back(std::make_shared<FakeAdapter>(stack_));
    co_return list;
  }

private:
  FakeBleStack& stack_;
};

} // namespace

asio::awaitable<BleResult<std::shared_ptr<platform::BleManager>>> FakeBleStack::manager() {
  calls.push_back("manager");
  if (auto e = co_await play(manager_step)) co_return fail<std::shared_ptr<platform::BleManager>>(*e);
  co_return std::shared_ptr<platform::BleManager>(std::make_shared<FakeManager>(*this));
}

asio::awaitable<std::optional<std::string>> FakeBleStack::play(const FakeBleStep& step) {
  // The step is copied first, since the referenced step may change or go away while the coroutine
  // is suspended.
  const FakeBleStep s = step;
  // A hanging step waits until the maximum time, so it ends only if the wait is cancelled.
  if (s.hang) co_await clock_.sleep_until(platform::WaitClock::TimePoint::max());
  if (s.ignores_cancellation) {
    // Cancellation is told not to throw, and it is cleared on every pass so the next sleep can
    // start. A cancelled sleep's system_error is swallowed, so the loop runs until the full delay
    // has passed on the clock.
    co_await asio::this_coro::throw_if_cancelled(false);
    const auto end = clock_.now() + s.delay;
    while (clock_.now() < end) {
      co_await asio::this_coro::reset_cancellation_state();
      try {
        co_await clock_.sleep_until(end);
      } catch (const std::system_error&) {
        // Cancelled: sleep on.
      }
    }
    co_return s.error;
  }
  // On the normal path a cancellation during the sleep propagates out of play.
  co_await clock_.sleep(s.delay);
  co_return s.error;
}

FakeBleDevice* FakeBleStack::find(const BleAddress& a) {
  // Returns the first device with the address, or nullptr when there is none; the pointer points
  // into devices, so it is invalidated when that vector reallocates.
  auto it = std::ranges::find(devices, a, &FakeBleDevice::address);
  return it == devices.end() ? nullptr : &*it;
}

int FakeBleStack::count(std::string_view prefix) const {
  // Example: the prefix "connect" counts "connect 66:55:44:33:22:11" but not "disconnect …".
  return static_cast<int>(std::ranges::count_if(calls, [&](const std::string& c) { return c.starts_with(prefix); }));
}

std::size_t FakeBleStack::live_peripherals() const {
  return static_cast<std::size_t>(std::ranges::count_if(handed_out, [](const auto& w) { return !w.expired(); }));
}

platform::BleCharacteristic fake_characteristic(std::uint8_t uuid_last, std::uint8_t properties,
                                                std::uint8_t service_last) {
  platform::BleCharacteristic c;
  // Only the last UUID bytes are set; the other bytes keep their defaults.
  c.uuid.bytes[15] = uuid_last;
  c.service_uuid.bytes[15] = service_last;
  c.properties = properties;
  return c;
}

platform::BleService fake_service(std::uint8_t uuid_last, std::vector<platform::BleCharacteristic> characteristics) {
  platform::BleService s;
  s.uuid.bytes[15] = uuid_last;
  // Each characteristic's service_uuid is overwritten with this service's UUID, replacing what
  // fake_characteristic set.
  for (auto& c : characteristics)
    c.service_uuid = s.uuid;
  s.characteristics = std::move(characteristics);
  return s;
}

BleAddress fake_address(std::string_view text) {
  BleAddress a{};
  unsigned v[6] = {};
  // Fields that fail to parse stay 0, as does every field after the first one that fails.
  std::sscanf(std::string(text).c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  for (int i = 0; i < 6; ++i)
    a[i] = static_cast<std::uint8_t>(v[i]);
  return a;
}

} // namespace lumbex::testing
