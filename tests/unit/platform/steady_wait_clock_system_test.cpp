// The build's wait clock races an operation against a limit on real time.
#include "platform/wait_clock.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace lumbex {
namespace {

using namespace std::chrono_literals;
using platform::WaitClock;

asio::awaitable<int> value_after(WaitClock& clock, WaitClock::Duration d, int v) {
  co_await clock.sleep(d);
  co_return v;
}

TEST(SteadyWaitClock, RacesOnRealTime) {
  asio::io_context ctx;
  auto clock = platform::make_wait_clock();
  std::optional<int> quick, slow;
  auto start = clock->now();
  asio::co_spawn(
      ctx,
      [&]() -> asio::awaitable<void> {
        quick = (co_await platform::run_for(*clock, 2s, value_after(*clock, 10ms, 1))).value_or(0);
        slow = (co_await platform::run_for(*clock, 20ms, value_after(*clock, 10s, 1))).value_or(0);
      },
      asio::detached);
  ctx.run();
  EXPECT_EQ(quick, 1);
  EXPECT_EQ(slow, 0);
  EXPECT_LT(clock->now() - start, 2s);
  EXPECT_GE(clock->now() - start, 30ms);
}

} // namespace
} // namespace lumbex
