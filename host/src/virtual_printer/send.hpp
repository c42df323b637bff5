#pragma once
#include "context/virtual_printer_link.hpp"
#include "printer/transfer_failure.hpp"

#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace lumbex {

// The time limits of one transfer: the connect, then the writes with the shutdown together.
struct VirtualSendLimits {
  std::chrono::milliseconds connect{3000};
  std::chrono::milliseconds transfer{5000};
};

// Sends finished printer bytes, unchanged, over a new TCP connection to the virtual printer and
// shuts the sending side down. Nothing is read from the connection and nothing is retried.
// Success is "Sanal yazıcıya gönderildi: {n} bayt (fiziksel baskı doğrulanmadı)". A failure
// before the connection was made is a connect failure, every one after it a write failure (its
// text says "belirsiz").
asio::awaitable<Transfer> send_to_virtual_printer(const asio::ip::tcp::endpoint& target,
                                                  std::span<const std::uint8_t> bytes,
                                                  VirtualSendLimits limits = VirtualSendLimits{});

// The program's link to the virtual printer: send_to_virtual_printer with its limits, a write
// failure reported as one after the connection was made.
class TcpVirtualPrinterLink final : public VirtualPrinterLink {
public:
  asio::awaitable<Outcome> send(const SanalYazici& printer, std::span<const std::uint8_t> bytes) override;
};

} // namespace lumbex
