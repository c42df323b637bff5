#pragma once
#include "platform/child_process.hpp"

#include <deque>
#include <vector>

namespace lumbex::testing {

// Child processes that start nothing: each run is recorded and answered with the next scripted
// result (a run without one fails to start with error 2).
class FakeChildProcesses : public platform::ChildProcesses {
public:
  struct Run {
    platform::ChildCommand command;
    platform::WaitClock::Duration limit;
  };
  std::vector<Run> runs;
  std::deque<platform::ChildResult> results;

  // Scripts a run that ends with the code after writing `out`.
  void exits(std::int64_t code, std::string out) { results.push_back(platform::ChildExit{code, std::move(out), ""}); }

  asio::awaitable<platform::ChildResult> run(const platform::ChildCommand& command, platform::WaitClock& clock,
                                             platform::WaitClock::Duration limit) override;
};

} // namespace lumbex::testing
