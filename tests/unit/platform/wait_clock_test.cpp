// Races of an operation against a limit on the virtual wait clock, and deadlines that saturate.
#include <chrono>
#include <memory>
#include <system_error>

#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include "fakes/virtual_wait_clock.hpp"
#include "platform/wait_clock.hpp"

namespace lumbex {
namespace {

using namespace std::chrono_literals;
using platform::WaitClock;
using testing::VirtualWaitClock;

asio::awaitable<int> value_after(WaitClock& clock, WaitClock::Duration d, int v) {
  co_await clock.sleep(d);
  co_return v;
}

// Like value_after, but a cancellation does not end the wait (a call blocked in the system).
asio::awaitable<int> value_after_ignoring_cancellation(WaitClock& clock, WaitClock::Duration d, int v) {
  co_await asio::this_coro::throw_if_cancelled(false);
  const auto end = clock.now() + d;
  while (clock.now() < end) {
    co_await asio::this_coro::reset_cancellation_state();
    try {
      co_await clock.sleep_until(end);
    } catch (const std::system_error&) {
      // Cancelled: wait on.
    }
  }
  co_return v;
}

// Counts how many instances are alive, to see that an abandoned wait unwinds.
struct Alive {
  int& count;
  explicit Alive(int& c) : count(c) { ++count; }
  ~Alive() { --count; }
};

asio::awaitable<int> holds_then_returns(WaitClock& clock, WaitClock::Duration d, int& alive) {
  Alive guard(alive);
  co_await clock.sleep(d);
  co_return 1;
}

TEST(VirtualWaitClock, SleepsTakeVirtualTimeOnly) {
  VirtualWaitClock clock;
  asio::io_context ctx;
  int v = clock.run(ctx, [&]() -> asio::awaitable<int> {
    co_await clock.sleep(5s);
    co_await clock.sleep(500ms);
    co_await clock.sleep(0s);
    co_return 7;
  }());
  EXPECT_EQ(v, 7);
  EXPECT_EQ(clock.elapsed(), 5500ms);
}

struct RaceCase {
  const char* name;
  WaitClock::Duration op_takes;
  WaitClock::Duration limit;
  bool op_wins;
  WaitClock::Duration elapsed;
  bool ignores_cancellation = false;
};

// Names the case in test output.
void PrintTo(const RaceCase& c, std::ostream* os) {
  *os << c.name;
}

// The case's operation (an awaitable is never assigned over: that would leak its frame).
asio::awaitable<int> operation(WaitClock& clock, const RaceCase& c) {
  if (c.ignores_cancellation) return value_after_ignoring_cancellation(clock, c.op_takes, 42);
  return value_after(clock, c.op_takes, 42);
}

class RunForTest : public ::testing::TestWithParam<RaceCase> {};

TEST_P(RunForTest, FirstToFinishWinsAndTheOperationWinsATie) {
  const RaceCase& c = GetParam();
  VirtualWaitClock clock;
  asio::io_context ctx;
  auto r = clock.run(ctx, platform::run_for(clock, c.limit, operation(clock, c)));
  EXPECT_EQ(r.has_value(), c.op_wins);
  if (r) {
    EXPECT_EQ(*r, 42);
  }
  EXPECT_EQ(clock.elapsed(), c.elapsed);
  EXPECT_EQ(clock.pending_sleeps(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunForTest,
                         ::testing::Values(RaceCase{"Quick", 1s, 10s, true, 1s}, RaceCase{"Slow", 11s, 10s, false, 10s},
                                           RaceCase{"Tie", 10s, 10s, true, 10s},
                                           RaceCase{"Immediate", 0s, 10s, true, 0s},
                                           // The limit decides even when the operation ends later with a value.
                                           RaceCase{"SlowIgnoringCancellation", 13s, 10s, false, 13s, true},
                                           RaceCase{"QuickIgnoringCancellation", 3s, 10s, true, 3s, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(VirtualWaitClock, AbandonedOperationIsUnwound) {
  VirtualWaitClock clock;
  asio::io_context ctx;
  int alive = 0;
  auto r = clock.run(ctx, platform::run_for(clock, 60s, holds_then_returns(clock, 1000s, alive)));
  EXPECT_FALSE(r.has_value());
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(clock.elapsed(), 60s);
}

TEST(VirtualWaitClock, OuterLimitCancelsAnInnerRace) {
  VirtualWaitClock clock;
  asio::io_context ctx;
  int alive = 0;
  auto inner = [&]() -> asio::awaitable<int> {
    auto x = co_await platform::run_for(clock, 100s, holds_then_returns(clock, 1000s, alive));
    co_return x.value_or(-1);
  };
  auto r = clock.run(ctx, platform::run_for(clock, 5s, inner()));
  EXPECT_FALSE(r.has_value());
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(clock.elapsed(), 5s);
}

TEST(VirtualWaitClock, NoDeadlineAwaitsTheOperation) {
  VirtualWaitClock clock;
  asio::io_context ctx;
  auto r = clock.run(ctx, platform::run_until(clock, std::nullopt, value_after(clock, 3h, 5)));
  EXPECT_EQ(r, 5);
  EXPECT_EQ(clock.elapsed(), 3h);
}

TEST(VirtualWaitClock, WaitingForEverIsReported) {
  VirtualWaitClock clock;
  asio::io_context ctx;
  EXPECT_THROW(clock.run(ctx, clock.sleep(WaitClock::Duration::max())), std::runtime_error);
}

TEST(AddSaturating, OverflowMeansNoDeadline) {
  auto t = WaitClock::TimePoint{} + 1h;
  EXPECT_EQ(platform::add_saturating(t, 10s), t + 10s);
  EXPECT_FALSE(platform::add_saturating(WaitClock::TimePoint::max() - 5s, 10s).has_value());
}

} // namespace
} // namespace lumbex
