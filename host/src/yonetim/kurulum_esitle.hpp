#pragma once
#include "messaging/action.hpp"
#include "messaging/islem_yaniti.hpp"

namespace lumbex {

// kurulum_esitle: in the management process, registers again every registered browser whose
// registration names another program copy or lacks a store extension, keeping the extensions
// its manifest already admits; never registers a browser that was not registered. The
// management status, with `kurulum`.`uyari` naming the browsers that failed.
OperationOutcome sync_registrations(HostContext& ctx);

namespace actions {
// kurulum_esitle: sync_registrations in the reply envelope.
asio::awaitable<Yanit> kurulum_esitle(HostContext& ctx, const Mesaj& request);
} // namespace actions

} // namespace lumbex
