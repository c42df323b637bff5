#pragma once
#include <chrono>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <asio/awaitable.hpp>

#include "async/async_mutex.hpp"
#include "context/bluetooth_context.hpp"
#include "device/bluetooth/connect.hpp"
#include "platform/ble.hpp"
#include "platform/wait_clock.hpp"

namespace lumbex {

// The cached printer connection behind its own lock (the connection lock).
struct CachedBluetoothConnection {
  CachedBluetoothConnection(asio::any_io_executor executor, bluetooth::BluetoothYazici y)
      : lock(std::move(executor)), yazici(std::move(y)) {}
  AsyncMutex lock;
  bluetooth::BluetoothYazici yazici;
};

// The cache of one Bluetooth LE printer connection; start-up keeps one for the process. Holding the cache lock
// gives the right to look at, replace and clear the entry; holding an entry's connection
// lock the right to use its printer. The cache lock is always taken first.
class BluetoothConnectionCache {
public:
  // Takes the cache lock (its mutex is made on first use, once).
  asio::awaitable<AsyncLock> lock();

  // The entry; only to be touched while holding the cache lock.
  std::shared_ptr<CachedBluetoothConnection> entry;

private:
  std::once_flag made_;
  std::unique_ptr<AsyncMutex> mutex_;
};

// A connection taken from the cache, with its connection lock held.
struct AcquiredBluetoothConnection {
  std::shared_ptr<CachedBluetoothConnection> entry;
  AsyncLock lock;
  bluetooth::BluetoothYazici& yazici() { return entry->yazici; }
};

// Why no connection could be acquired: the connect limit passed, or connect failed.
struct AcquireFailure {
  bool timed_out = false;
  bluetooth::BluetoothError hata;
};

// Limit of the whole connect in the job-based print path.
inline constexpr std::chrono::seconds print_connect_limit{60};

// The cached connection for the printer with device id text `id`, with its connection lock
// taken. The cached one is reused only when its device id equals `id` byte for byte;
// otherwise it is disconnected (result ignored) and dropped, and a new one is connected,
// bounded by `connect_limit` when given. The caller holds the cache lock.
asio::awaitable<std::expected<AcquiredBluetoothConnection, AcquireFailure>>
acquire_bluetooth_connection(BluetoothContext& bt, const AsyncLock& cache_lock, std::string id,
                             std::optional<platform::WaitClock::Duration> connect_limit);

} // namespace lumbex
