#pragma once
#include "messaging/action.hpp"

#include <span>
#include <string_view>

namespace lumbex {

// One protocol action: its name, compared byte for byte, the stage that runs it and its handler.
struct Action {
  std::string_view name;
  Stage stage;
  ActionHandler handler;
};

// Every action of the protocol, each name once.
std::span<const Action> action_table();

// The action of that exact name; none for a name no action has.
const Action* find_action(std::string_view name);

} // namespace lumbex
