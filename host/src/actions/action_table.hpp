#pragma once
#include "messaging/action.hpp"

#include <span>

namespace lumbex {

// Every action of the protocol, each name once, the rows of each stage together in the order the
// stages run. Start-up hands it to the request handler.
std::span<const Action> action_table();

} // namespace lumbex
