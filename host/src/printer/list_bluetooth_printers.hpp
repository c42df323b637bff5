#pragma once
#include "context/host_context.hpp"
#include "messaging/yanit.hpp"

#include <asio/awaitable.hpp>

namespace lumbex {

// list_bluetooth_printers: the printers of a Bluetooth LE scan as pretty JSON text, or a
// failure message.
asio::awaitable<Yanit> reply_list_bluetooth_printers(HostContext& ctx);

} // namespace lumbex
