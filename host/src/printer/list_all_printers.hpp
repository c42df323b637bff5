#pragma once
#include "messaging/action.hpp"

namespace lumbex::actions {

// list_all_printers: with a virtual printer set, it alone (compact JSON); else the Windows
// printers and then the Bluetooth LE printers of a scan, as pretty JSON text, or a failure
// message.
asio::awaitable<std::optional<Yanit>> list_all_printers(HostContext& ctx, const Mesaj& request,
                                                        const StageInput& input);

} // namespace lumbex::actions
