#include "baski/bluetooth_cache.hpp"

#include <asio/this_coro.hpp>

#include "device/bluetooth/device_id.hpp"
#include "device/bluetooth/write.hpp"

namespace lumbex {

asio::awaitable<AsyncLock> BluetoothConnectionCache::lock() {
  auto executor = co_await asio::this_coro::executor;
  std::call_once(made_, [&] { mutex_ = std::make_unique<AsyncMutex>(executor); });
  co_return co_await mutex_->lock();
}

namespace {

// The device id text of the cached connection's device; none without a device.
asio::awaitable<std::optional<std::string>> cached_device_id(CachedBluetoothConnection& entry) {
  AsyncLock held = co_await entry.lock.lock();
  if (!entry.yazici.cihaz) co_return std::nullopt;
  co_return bluetooth::device_id_text(entry.yazici.cihaz->address());
}

} // namespace

asio::awaitable<std::expected<AcquiredBluetoothConnection, AcquireFailure>>
acquire_bluetooth_connection(BluetoothContext& bt, const AsyncLock& cache_lock, std::string id,
                             std::optional<platform::WaitClock::Duration> connect_limit) {
  (void)cache_lock; // proof that the caller holds the cache lock
  if (bt.cache.entry) {
    std::shared_ptr<CachedBluetoothConnection> entry = bt.cache.entry;
    if (co_await cached_device_id(*entry) != id) {
      {
        AsyncLock held = co_await entry->lock.lock();
        (void)co_await bluetooth::disconnect_bluetooth_printer(entry->yazici);
      }
      bt.cache.entry.reset();
    }
  }
  if (!bt.cache.entry) {
    auto connect = bluetooth::connect_bluetooth_printer(bt.stack, bt.clock, id);
    auto finished =
        co_await platform::run_until(bt.clock,
                                     connect_limit ? platform::add_saturating(bt.clock.now(), *connect_limit)
                                                   : std::optional<platform::WaitClock::TimePoint>(),
                                     std::move(connect));
    // A connect stopped by the limit has been unwound: its device handle is released.
    if (!finished) co_return std::unexpected(AcquireFailure{true, {}});
    if (!*finished) co_return std::unexpected(AcquireFailure{false, std::move(finished->error())});
    bt.cache.entry =
        std::make_shared<CachedBluetoothConnection>(co_await asio::this_coro::executor, std::move(**finished));
  }
  std::shared_ptr<CachedBluetoothConnection> entry = bt.cache.entry;
  AsyncLock held = co_await entry->lock.lock();
  co_return AcquiredBluetoothConnection{std::move(entry), std::move(held)};
}

} // namespace lumbex
