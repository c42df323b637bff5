#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include <asio/awaitable.hpp>

#include "device/bluetooth/connect.hpp"

namespace lumbex::bluetooth {

// Chunk sizes and pauses of a job's writes.
inline constexpr std::size_t chunk_with_response = 50;
inline constexpr std::size_t chunk_without_response = 20;
inline constexpr std::chrono::milliseconds pause_without_response{20};
inline constexpr std::chrono::seconds pause_after_status_request{2};
// ESC/POS real-time status request (DLE EOT 1), written after every job.
inline constexpr std::uint8_t status_request[] = {0x10, 0x04, 0x01};

// Writes the buffers as one stream in chunks to the connection's write characteristic
// (with response in 50-byte chunks when the characteristic has the write flag, else without
// response in 20-byte chunks with a 20 ms pause after each), then the status request.
asio::awaitable<BluetoothResult<void>> write_bluetooth_job(platform::WaitClock& clock, const BluetoothYazici& yazici,
                                                           std::vector<std::span<const std::uint8_t>> buffers);

// Disconnects the device when it is still connected and empties the connection.
asio::awaitable<BluetoothResult<void>> disconnect_bluetooth_printer(BluetoothYazici& yazici);

} // namespace lumbex::bluetooth
