#include "messaging/action.hpp"

#include <algorithm>

namespace lumbex {

const Action* find_action(std::span<const Action> table, std::string_view name) {
  const auto found = std::ranges::find(table, name, &Action::name);
  return found == table.end() ? nullptr : &*found;
}

} // namespace lumbex
