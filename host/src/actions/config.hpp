#pragma once
#include "messaging/action.hpp"

namespace lumbex::actions {

// config. At the virtual printer stage, the virtual printer's settings answer for the data absent,
// "show" or "reload" (none for any other data). As a basic action it loads the settings once
// more when it begins and answers by the data: "show" those settings as pretty JSON, "reload"
// the settings loaded yet again, "test_file_access" the settings path, anything else the list
// of choices; the data is echoed.
asio::awaitable<std::optional<Yanit>> config(HostContext& ctx, const Mesaj& request, const StageInput& input);

} // namespace lumbex::actions
