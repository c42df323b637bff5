#pragma once
#include "messaging/action.hpp"

namespace lumbex::actions {

// The basic actions that need nothing but the request, each answered in English.

// ping: "pong", the data echoed.
asio::awaitable<std::optional<Yanit>> ping(HostContext& ctx, const Mesaj& request, const StageInput& input);
// echo: reply_echo.
asio::awaitable<std::optional<Yanit>> echo(HostContext& ctx, const Mesaj& request, const StageInput& input);
// time: reply_time.
asio::awaitable<std::optional<Yanit>> time(HostContext& ctx, const Mesaj& request, const StageInput& input);
// test: reply_test.
asio::awaitable<std::optional<Yanit>> test(HostContext& ctx, const Mesaj& request, const StageInput& input);
// system_info: "{os} on {arch}" with the system information.
asio::awaitable<std::optional<Yanit>> system_info(HostContext& ctx, const Mesaj& request, const StageInput& input);
// working_directory: the current folder and the executable's path, with the system information.
asio::awaitable<std::optional<Yanit>> working_directory(HostContext& ctx, const Mesaj& request,
                                                        const StageInput& input);

} // namespace lumbex::actions
