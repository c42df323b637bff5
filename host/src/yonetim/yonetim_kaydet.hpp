#pragma once
#include "context/host_context.hpp"
#include "messaging/action.hpp"
#include "messaging/islem_yaniti.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string>

namespace lumbex {

// yonetim_kaydet: a revision-checked settings change from `data`. A newly selected printer is
// looked up first, outside the settings lock, in the current list of its kind (the virtual
// printer's list when one is set) and stored as listed; then the change is stored under the
// lock, and the answer is the management status read afterwards.
asio::awaitable<OperationOutcome> save_management_settings(HostContext& ctx, std::optional<std::string> data);

namespace actions {
// yonetim_kaydet: save_management_settings with the request's data, in the reply envelope.
asio::awaitable<Yanit> yonetim_kaydet(HostContext& ctx, const Mesaj& request);
} // namespace actions

} // namespace lumbex
