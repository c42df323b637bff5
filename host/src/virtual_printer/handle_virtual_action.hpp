#pragma once
#include "context/host_context.hpp"
#include "messaging/mesaj.hpp"
#include "messaging/yanit.hpp"

#include <asio/awaitable.hpp>

#include <optional>

namespace lumbex {

// The virtual printer's action handler: answers config (show, reload, no data), print_qr,
// print_layout_with_qr and the printer lists against the virtual printer; none for every
// other action.
asio::awaitable<std::optional<Yanit>> handle_virtual_action(HostContext& ctx, const SanalYazici& sanal,
                                                            const Mesaj& request);

} // namespace lumbex
