#pragma once
#include "ayarlar/settings_store.hpp"
#include "messaging/action.hpp"
#include "messaging/islem_yaniti.hpp"
#include "platform/file_system.hpp"
#include "platform/registry.hpp"

#include <optional>
#include <string>

namespace lumbex {

// The version the status reports.
inline constexpr std::string_view host_version = "0.5.7";

// YonetimDurumu: the settings with their revision, the host version, the print capabilities,
// the path of zizodu.db and the browser registration status (KurulumDurumu, with `uyari` when
// a warning is given), keys in ascending byte order at every depth. The registration's files are
// read through `files`.
OperationOutcome management_status(SettingsStore& settings, platform::FileSystem& files, platform::Registry& registry,
                                   std::optional<std::string> uyari = std::nullopt);

namespace actions {
// yonetim_durum: the management status in the reply envelope.
asio::awaitable<Yanit> yonetim_durum(HostContext& ctx, const Mesaj& request);
} // namespace actions

} // namespace lumbex
