/*
 * Builds timed waits on a WaitClock. Deadline arithmetic stops at the end of the clock instead of
 * passing it. Sleep by duration is built on the clock's sleep_until. The real clock is backed by
 * steady_clock, with one Asio timer per wait.
 */
#include "platform/wait_clock.hpp"

#include <asio/steady_timer.hpp>

namespace lumbex::platform {

std::optional<WaitClock::TimePoint> add_saturating(WaitClock::TimePoint from, WaitClock::Duration d) {
  if (d <= WaitClock::Duration::zero()) return from;
  // Comparing against max() - d cannot overflow for a positive d, whereas adding first could.
  if (from > WaitClock::TimePoint::max() - d) return std::nullopt;
  return from + d;
}

asio::awaitable<void> WaitClock::sleep(Duration d) {
  auto until = add_saturating(now(), d);
  co_await sleep_until(until.value_or(TimePoint::max()));
}

namespace detail {
asio::awaitable<bool> sleep_until_flag(WaitClock& clock, WaitClock::TimePoint t) {
  co_await clock.sleep_until(t);
  co_return true;
}
} // namespace detail

namespace {

// steady_clock with one Asio timer per wait.
class SteadyWaitClock final : public WaitClock {
public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  asio::awaitable<void> sleep_until(TimePoint t) override {
    asio::steady_timer timer(co_await asio::this_coro::executor, t);
    co_await timer.async_wait(asio::use_awaitable);
  }
};

} // namespace

std::unique_ptr<WaitClock> make_wait_clock() {
  return std::make_unique<SteadyWaitClock>();
}

} // namespace lumbex::platform
