#pragma once
#include "context/host_context.hpp"
#include "messaging/yanit.hpp"

#include <asio/awaitable.hpp>

namespace lumbex {

// list_all_printers without a virtual printer: the Windows printers and then the Bluetooth
// LE printers of a scan, as pretty JSON text, or a failure message.
asio::awaitable<Yanit> list_all_printers(HostContext& ctx);

} // namespace lumbex
