#pragma once
#include "messaging/request_services.hpp"
#include "messaging/yanit.hpp"

#include <string_view>

namespace lumbex {

// Answers every request no earlier stage takes, from its raw text: the fixed basic actions
// (ping, echo, time, test, config, system_info, list_printers, working_directory), the
// user's enabled custom reply commands, else "Unknown action: {}".
Yanit handle_basic_action(BasicServices& services, std::string_view raw_request);

} // namespace lumbex
