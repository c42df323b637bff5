#pragma once
#include "context/virtual_printer_link.hpp"

#include <optional>
#include <string>
#include <vector>

namespace lumbex::testing {

// Keeps every stream sent to the virtual printer, as the loopback printer would receive it, and
// answers as the program's link does; a scripted failure is answered instead (after the
// stream was kept when it says the connection was made).
class FakeVirtualPrinter final : public VirtualPrinterLink {
public:
  std::vector<std::string> received;
  std::optional<Failure> fail;

  asio::awaitable<Outcome> send(const SanalYazici&, std::span<const std::uint8_t> bytes) override {
    if (fail && !fail->connected) co_return std::unexpected(*fail);
    received.emplace_back(bytes.begin(), bytes.end());
    if (fail) co_return std::unexpected(*fail);
    co_return "Sanal yazıcıya gönderildi: " + std::to_string(bytes.size()) + " bayt (fiziksel baskı doğrulanmadı)";
  }
};

} // namespace lumbex::testing
