#pragma once
#include "messaging/action.hpp"
#include "messaging/islem_yaniti.hpp"

#include <optional>
#include <string>

namespace lumbex {

// yonetim_yedek: in the management process, copies zizodu.db with VACUUM INTO to the new file
// named by `hedef` in `data`, under the settings lock, and proves the copy with quick_check;
// {"yedek_yolu": hedef} on success.
IslemSonucu backup_settings_db(std::optional<std::string> data);

namespace actions {
// yonetim_yedek: backup_settings_db with the request's data, in the reply envelope.
asio::awaitable<std::optional<Yanit>> yonetim_yedek(HostContext& ctx, const Mesaj& request, const StageInput& input);
} // namespace actions

} // namespace lumbex
