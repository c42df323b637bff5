#pragma once
#include "context/host_context.hpp"
#include "messaging/action.hpp"
#include "messaging/islem_yaniti.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string>

namespace lumbex {

// surucu_ayari_yaz: changes the options named in `data` and reads them back.
asio::awaitable<OperationOutcome> write_driver_settings(HostContext& ctx, std::optional<std::string> data);

namespace actions {
// surucu_ayari_yaz: write_driver_settings with the request's data, in the reply envelope.
asio::awaitable<Yanit> surucu_ayari_yaz(HostContext& ctx, const Mesaj& request);
} // namespace actions

} // namespace lumbex
