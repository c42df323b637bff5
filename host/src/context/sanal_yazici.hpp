#pragma once
#include <asio/ip/tcp.hpp>

namespace lumbex {

// The loopback TCP listener that stands in for a printer in tests, named by
// LUMBEX_VIRTUAL_PRINTER. Read once at start-up and never changed.
struct SanalYazici {
  asio::ip::tcp::endpoint address;

  bool operator==(const SanalYazici&) const = default;
};

} // namespace lumbex
