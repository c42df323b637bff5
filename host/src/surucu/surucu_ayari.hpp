#pragma once
#include "context/host_context.hpp"
#include "messaging/action.hpp"
#include "messaging/islem_yaniti.hpp"

#include <asio/awaitable.hpp>

namespace lumbex {

// surucu_ayari: the driver's bottom margin and cut options of the selected printer.
asio::awaitable<OperationOutcome> read_driver_settings(HostContext& ctx);

namespace actions {
// surucu_ayari: read_driver_settings in the reply envelope.
asio::awaitable<Yanit> surucu_ayari(HostContext& ctx, const Mesaj& request);
} // namespace actions

} // namespace lumbex
