#include "support/child_process.hpp"

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace lumbex::testing {

ChildProcess::ChildProcess(const std::string& gtest_filter) {
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + gtest_filter;
  std::vector<char*> argv{self.data(), filter.data(), nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) std::abort();
  handle_ = pid;
}

ChildProcess::~ChildProcess() {
  if (!done_) {
    kill();
    wait();
  }
}

int ChildProcess::wait() {
  if (done_) return exit_code_;
  int status = 0;
  while (::waitpid(static_cast<pid_t>(handle_), &status, 0) < 0) {
  }
  done_ = true;
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return exit_code_;
}

void ChildProcess::kill() {
  if (!done_) ::kill(static_cast<pid_t>(handle_), SIGKILL);
}

} // namespace lumbex::testing
