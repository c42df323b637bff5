#pragma once
#include "baski/bluetooth_print.hpp"
#include "baski/print_target.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <span>

namespace lumbex::testing {

// A finished job sent to the Bluetooth LE printer with `bt`'s services as the job-based prints
// send it (the job-based prints' road), a failure turned into their print failure.
inline asio::awaitable<std::expected<void, BaskiHatasi>>
print_job_over_bluetooth(BluetoothContext& bt, YaziciBilgi printer, std::span<const std::uint8_t> bytes) {
  PrintBuffers buffers{bytes};
  auto sent = co_await send_over_bluetooth(bt, printer, std::move(buffers), Road::job_print);
  if (!sent) co_return std::unexpected(print_failure(print_target(std::nullopt, std::move(printer)), sent.error()));
  co_return std::expected<void, BaskiHatasi>{};
}

} // namespace lumbex::testing
