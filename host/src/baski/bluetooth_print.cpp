#include "baski/bluetooth_print.hpp"

#include "context/bluetooth_context.hpp"
#include "device/bluetooth/write.hpp"

namespace lumbex {

asio::awaitable<std::expected<void, BaskiHatasi>> print_via_bluetooth(BluetoothContext& bt, const YaziciBilgi& printer,
                                                                      std::span<const std::uint8_t> bytes) {
  if (!printer.bluetooth_kimligi || printer.bluetooth_kimligi->empty())
    co_return std::unexpected(bluetooth_id_missing());
  const std::string id = *printer.bluetooth_kimligi;

  AsyncLock cache_lock = co_await bt.cache.lock();
  auto acquired = co_await acquire_bluetooth_connection(bt, cache_lock, id, print_connect_limit);
  if (!acquired) {
    if (acquired.error().timed_out) co_return std::unexpected(bluetooth_no_answer());
    co_return std::unexpected(bluetooth_connect_failed(acquired.error().hata.mesaj));
  }
  std::vector<std::span<const std::uint8_t>> job;
  job.push_back(bytes);
  auto written = co_await bluetooth::write_bluetooth_job(bt.clock, acquired->yazici(), std::move(job));
  acquired->lock.release();
  if (!written) {
    bt.cache.entry.reset(); // dropped without a disconnect request; the next print connects anew
    co_return std::unexpected(bluetooth_transfer_broken(written.error().mesaj));
  }
  co_return std::expected<void, BaskiHatasi>{};
}

asio::awaitable<std::expected<void, BaskiHatasi>> print_via_bluetooth(HostContext& ctx, const YaziciBilgi& printer,
                                                                      std::span<const std::uint8_t> bytes) {
  BluetoothContext bt = bluetooth_context(ctx);
  co_return co_await print_via_bluetooth(bt, printer, bytes);
}

asio::awaitable<Transfer> write_over_cached_connection(BluetoothContext& bt, const YaziciBilgi& printer,
                                                       std::vector<std::span<const std::uint8_t>> buffers) {
  AsyncLock cache_lock = co_await bt.cache.lock();
  if (!printer.bluetooth_kimligi || printer.bluetooth_kimligi->empty())
    co_return std::unexpected(TransferFailure{TransferFailure::Step::device_id, std::string()});
  auto acquired = co_await acquire_bluetooth_connection(bt, cache_lock, *printer.bluetooth_kimligi, std::nullopt);
  if (!acquired)
    co_return std::unexpected(TransferFailure{TransferFailure::Step::connect, std::move(acquired).error().hata.mesaj});
  auto written = co_await bluetooth::write_bluetooth_job(bt.clock, acquired->yazici(), std::move(buffers));
  acquired->lock.release();
  if (!written) co_return std::unexpected(TransferFailure{TransferFailure::Step::write, written.error().mesaj});
  co_return std::string();
}

} // namespace lumbex
