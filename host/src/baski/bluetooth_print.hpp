#pragma once
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>

#include "async/async_mutex.hpp"
#include "ayarlar/records.hpp"
#include "baski/print_target.hpp"
#include "context/bluetooth_cache.hpp"
#include "context/host_context.hpp"
#include "device/bluetooth/connect.hpp"
#include "platform/ble.hpp"
#include "platform/wait_clock.hpp"
#include "printer/transfer_failure.hpp"

namespace lumbex {

// What the Bluetooth print paths work with: the stack, the clock of their waits and the cache.
struct BluetoothContext {
  platform::BleStack& stack;
  platform::WaitClock& clock;
  BluetoothConnectionCache& cache;
};

// The Bluetooth services of the host: its clock, its stack and its connection cache.
BluetoothContext bluetooth_context(HostContext& ctx);

// A connection taken from the cache, with its connection lock held.
struct AcquiredBluetoothConnection {
  std::shared_ptr<CachedBluetoothConnection> entry;
  AsyncLock lock;
  bluetooth::BluetoothYazici& yazici() { return entry->yazici; }
};

// Limit of the whole connect on the job-based prints' road.
inline constexpr std::chrono::seconds print_connect_limit{60};

// The cached connection for the printer with device id text `id`, with its connection lock
// taken. The cached one is reused only when its device id equals `id` byte for byte;
// otherwise it is disconnected (result ignored) and dropped, and a new one is connected,
// bounded by `connect_limit` when given. Fails with no_answer past the limit, else with the
// connect failure's text. The caller holds the cache lock.
asio::awaitable<std::expected<AcquiredBluetoothConnection, TransferFailure>>
acquire_bluetooth_connection(BluetoothContext& bt, const AsyncLock& cache_lock, std::string id,
                             std::optional<platform::WaitClock::Duration> connect_limit);

// The transfer to a Bluetooth LE printer (see transfer): the buffers written as one job over the
// cached connection, under the cache lock, by the road's rules. Fails with device_id without the
// printer's device id, no_answer or connect when no connection was made, write with the
// writer's text.
asio::awaitable<Transfer> send_over_bluetooth(BluetoothContext& bt, const YaziciBilgi& printer, PrintBuffers buffers,
                                              Road road);

} // namespace lumbex
