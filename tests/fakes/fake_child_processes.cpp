#include "fakes/fake_child_processes.hpp"

namespace lumbex::testing {

asio::awaitable<platform::ChildResult> FakeChildProcesses::run(const platform::ChildCommand& command,
                                                               platform::WaitClock&,
                                                               platform::WaitClock::Duration limit) {
  runs.push_back(Run{command, limit});
  if (results.empty()) co_return std::unexpected(platform::ChildFailure{platform::ChildFailure::Kind::start, 2});
  platform::ChildResult result = std::move(results.front());
  results.pop_front();
  co_return result;
}

} // namespace lumbex::testing
