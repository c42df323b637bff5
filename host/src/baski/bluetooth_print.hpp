#pragma once
#include <cstdint>
#include <expected>
#include <span>
#include <vector>

#include <asio/awaitable.hpp>

#include "ayarlar/records.hpp"
#include "baski/bluetooth_cache.hpp"
#include "baski/sonuc.hpp"
#include "baski/transfer.hpp"
#include "context/host_context.hpp"

namespace lumbex {

// Sends a finished ESC/POS job to the selected Bluetooth LE printer over the cached
// connection (connecting first when needed, at most 60 s). Failures: YAZICI_SECILMEDI without
// a device id, BASKI_BASLAMADI when no connection was made, SONUC_BELIRSIZ (uncertain) when a
// write failed, which also drops the cached connection.
asio::awaitable<std::expected<void, BaskiHatasi>> print_via_bluetooth(BluetoothContext& bt, const YaziciBilgi& printer,
                                                                      std::span<const std::uint8_t> bytes);
// The same with the host's Bluetooth services and the process's connection cache.
asio::awaitable<std::expected<void, BaskiHatasi>> print_via_bluetooth(HostContext& ctx, const YaziciBilgi& printer,
                                                                      std::span<const std::uint8_t> bytes);

// Writes the buffers as one job over the cached connection for the roads that answer with
// plain texts: the cache lock taken first, then the device id checked (device_id when absent
// or empty), the connection acquired without a limit of its own (connect with the failure's
// text) and the buffers written (write with the writer's text). A failed write leaves the
// connection cached.
asio::awaitable<Transfer> write_over_cached_connection(BluetoothContext& bt, const YaziciBilgi& printer,
                                                       std::vector<std::span<const std::uint8_t>> buffers);

} // namespace lumbex
