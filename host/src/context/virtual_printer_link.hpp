#pragma once
#include "context/sanal_yazici.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace lumbex {

// The way finished bytes reach the virtual printer: over a new loopback TCP connection in the
// program (virtual_printer/send.hpp), kept in memory by the tests' fake.
class VirtualPrinterLink {
public:
  // How a send failed: whether the connection had been made, so that bytes may have reached the
  // printer, and the virtual printer's text.
  struct Failure {
    bool connected;
    std::string message;

    bool operator==(const Failure&) const = default;
  };
  // The virtual printer's own report of a send, or its failure.
  using Outcome = std::expected<std::string, Failure>;

  virtual ~VirtualPrinterLink() = default;

  // Sends the bytes, unchanged, to the virtual printer.
  virtual asio::awaitable<Outcome> send(const SanalYazici& printer, std::span<const std::uint8_t> bytes) = 0;
};

} // namespace lumbex
