#pragma once
#include "messaging/action.hpp"
#include "messaging/islem_yaniti.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// host_kur: in the normal management process, registers one browser (`tarayici`) for one
// extension id (`eklenti_id`) named in `data`, the id checked before anything is written;
// the management status.
OperationOutcome handle_host_install(HostContext& ctx, std::optional<std::string> data);

// What a host_kur request names; a member that is not a text counts as absent, and other
// members of its object are ignored.
struct HostInstallRequest {
  std::optional<std::string> eklenti_id;
  std::optional<std::string> tarayici;
};

// The request in `data`, both members present: the JSON reader's text for `data` that is not
// JSON, else "Eklenti kimliği eksik" without a text `eklenti_id` (also for anything but an
// object), then "Tarayıcı eksik" without a text `tarayici`.
std::expected<HostInstallRequest, std::string> read_host_install_request(std::string_view data);

namespace actions {
// host_kur: handle_host_install with the request's data, in the reply envelope.
asio::awaitable<Yanit> host_kur(HostContext& ctx, const Mesaj& request);
} // namespace actions

} // namespace lumbex
