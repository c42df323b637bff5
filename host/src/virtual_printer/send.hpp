#pragma once
#include <asio/awaitable.hpp>
#include <asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace lumbex {

// A failed transfer to the virtual printer: its message and whether the connection had been
// made, so that bytes may have reached the printer.
struct VirtualSendError {
  std::string mesaj;
  bool belirsiz = false;
  bool operator==(const VirtualSendError&) const = default;
};

// The time limits of one transfer: the connect, then the writes with the shutdown together.
struct VirtualSendLimits {
  std::chrono::milliseconds connect{3000};
  std::chrono::milliseconds transfer{5000};
};

// Sends finished printer bytes, unchanged, over a new TCP connection to the virtual printer and
// shuts the sending side down. Nothing is read from the connection and nothing is retried.
// Success is "Sanal yazıcıya gönderildi: {n} bayt (fiziksel baskı doğrulanmadı)".
asio::awaitable<std::expected<std::string, VirtualSendError>>
send_to_virtual_printer(const asio::ip::tcp::endpoint& target, std::span<const std::uint8_t> bytes,
                        VirtualSendLimits limits = VirtualSendLimits{});

} // namespace lumbex
