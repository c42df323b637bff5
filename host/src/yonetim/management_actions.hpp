#pragma once
#include "context/host_context.hpp"
#include "messaging/islem_yaniti.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string>

namespace lumbex {

// yonetim_durum: the settings with their revision, the host version, the capabilities, the
// settings database path and the browser registration status.
IslemSonucu management_status(HostContext& ctx);
// magaza_kur: registers the host for the store extensions.
IslemSonucu handle_store_install(HostContext& ctx);
// host_kur: registers the host for one browser and extension id named in `data`.
IslemSonucu handle_host_install(HostContext& ctx, std::optional<std::string> data);
// kurulum_esitle: re-synchronises the browser registrations.
IslemSonucu sync_registrations(HostContext& ctx);

} // namespace lumbex
