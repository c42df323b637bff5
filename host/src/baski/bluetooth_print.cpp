#include "baski/bluetooth_print.hpp"

#include "device/bluetooth/device_id.hpp"
#include "device/bluetooth/write.hpp"

#include <asio/this_coro.hpp>

namespace lumbex {

BluetoothContext bluetooth_context(HostContext& ctx) {
  return BluetoothContext{ctx.ble, ctx.clock, ctx.bluetooth_cache};
}

namespace {

// The device id text of the cached connection's device; none without a device.
asio::awaitable<std::optional<std::string>> cached_device_id(CachedBluetoothConnection& entry) {
  AsyncLock held = co_await entry.lock.lock();
  if (!entry.yazici.cihaz) co_return std::nullopt;
  co_return bluetooth::device_id_text(entry.yazici.cihaz->address());
}

} // namespace

asio::awaitable<std::expected<AcquiredBluetoothConnection, TransferFailure>>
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
    if (!finished) co_return std::unexpected(TransferFailure{TransferFailure::Step::no_answer, std::string()});
    if (!*finished)
      co_return std::unexpected(TransferFailure{TransferFailure::Step::connect, std::move(finished->error().message)});
    bt.cache.entry =
        std::make_shared<CachedBluetoothConnection>(co_await asio::this_coro::executor, std::move(**finished));
  }
  std::shared_ptr<CachedBluetoothConnection> entry = bt.cache.entry;
  AsyncLock held = co_await entry->lock.lock();
  co_return AcquiredBluetoothConnection{std::move(entry), std::move(held)};
}

asio::awaitable<Transfer> send_over_bluetooth(BluetoothContext& bt, const YaziciBilgi& printer, PrintBuffers buffers,
                                              Road road) {
  const bool without_id = !printer.bluetooth_kimligi || printer.bluetooth_kimligi->empty();
  const TransferFailure missing_id{TransferFailure::Step::device_id, std::string()};
  // The job-based prints' road refuses a printer without its device id before anything else,
  // the QR prints' road once it holds the cache lock.
  if (road == Road::job_print && without_id) co_return std::unexpected(missing_id);
  AsyncLock cache_lock = co_await bt.cache.lock();
  if (without_id) co_return std::unexpected(missing_id);
  const std::optional<platform::WaitClock::Duration> connect_limit =
      road == Road::job_print ? std::optional<platform::WaitClock::Duration>(print_connect_limit) : std::nullopt;
  auto acquired = co_await acquire_bluetooth_connection(bt, cache_lock, *printer.bluetooth_kimligi, connect_limit);
  if (!acquired) co_return std::unexpected(std::move(acquired).error());
  auto written = co_await bluetooth::write_bluetooth_job(bt.clock, acquired->yazici(), std::move(buffers));
  acquired->lock.release();
  if (!written) {
    // The job-based prints' road drops the connection without a disconnect request, so the next
    // print connects anew; the QR prints' road keeps it.
    if (road == Road::job_print) bt.cache.entry.reset();
    co_return std::unexpected(TransferFailure{TransferFailure::Step::write, written.error().message});
  }
  co_return std::string();
}

} // namespace lumbex
