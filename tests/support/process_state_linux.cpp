#include "support/process_state.hpp"

#include <csignal>
#include <fstream>
#include <string>

namespace lumbex::testing {

namespace {

// The state letter of /proc/<id>/stat, 0 when the process is gone.
char state_of(long long id) {
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  if (!stat) return 0;
  std::string line;
  std::getline(stat, line);
  // The state follows the command name in parentheses.
  const auto close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

} // namespace

bool process_ended(long long id) {
  const char state = state_of(id);
  return state == 0 || state == 'Z' || state == 'X';
}

bool process_running(long long id) {
  const char state = state_of(id);
  return state != 0 && state != 'Z' && state != 'X' && state != 'T' && state != 't';
}

void end_process(long long id) {
  if (id > 0) ::kill(static_cast<pid_t>(id), SIGKILL);
}

unsigned long long peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024; // in kB
  return 0;
}

unsigned thread_count() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("Threads:")) return static_cast<unsigned>(std::stoul(line.substr(8)));
  return 0;
}

} // namespace lumbex::testing
