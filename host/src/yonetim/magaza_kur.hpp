#pragma once
#include "messaging/action.hpp"
#include "messaging/islem_yaniti.hpp"

namespace lumbex {

// magaza_kur: in the normal management process, registers chrome, edge and firefox for the
// store extensions; the management status.
OperationOutcome handle_store_install(HostContext& ctx);

namespace actions {
// magaza_kur: handle_store_install in the reply envelope.
asio::awaitable<Yanit> magaza_kur(HostContext& ctx, const Mesaj& request);
} // namespace actions

} // namespace lumbex
