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

unsigned long long peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024; // in kB
  return 0;
}

} // namespace lumbex::testing
