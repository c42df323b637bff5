#pragma once
#include <string>

namespace lumbex::testing {

// A copy of the running test executable started as a child process; it inherits the
// current environment, so a test hands it its orders through environment variables.
class ChildProcess {
public:
  // Starts this executable running only the tests that match the gtest filter.
  explicit ChildProcess(const std::string& gtest_filter);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits for the end and returns the exit code (-1 when it did not end normally).
  int wait();
  // Ends the process at once, as a crash or a task manager would.
  void kill();

private:
  long long handle_ = -1;
  bool done_ = false;
  int exit_code_ = -1;
};

} // namespace lumbex::testing
