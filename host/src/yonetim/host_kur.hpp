#pragma once
#include "messaging/action.hpp"
#include "messaging/islem_yaniti.hpp"
#include "platform/registry.hpp"

#include <optional>
#include <string>

namespace lumbex {

// host_kur: in the normal management process, registers one browser (`tarayici`) for one
// extension id (`eklenti_id`) named in `data`, the id checked before anything is written;
// the management status.
IslemSonucu handle_host_install(HostContext& ctx, std::optional<std::string> data);

namespace actions {
// host_kur: handle_host_install with the request's data, in the reply envelope.
asio::awaitable<std::optional<Yanit>> host_kur(HostContext& ctx, const Mesaj& request, const StageInput& input);
} // namespace actions

} // namespace lumbex
