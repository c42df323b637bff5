#include "support/process_state.hpp"

#include <fstream>
#include <string>

namespace lumbex::testing {

bool process_ended(long long id) {
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  if (!stat) return true;
  std::string line;
  std::getline(stat, line);
  // The state follows the command name in parentheses.
  const auto close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' || line[close + 2] == 'X';
}

} // namespace lumbex::testing
