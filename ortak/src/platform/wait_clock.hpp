#pragma once
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/experimental/deferred.hpp>
#include <asio/experimental/parallel_group.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace lumbex::platform {

// Monotonic time and timed waits for asynchronous code. Every wait of the program that
// lasts a fixed time (pauses, time limits) goes through one of these, so tests can run it
// on a virtual clock.
class WaitClock {
public:
  using Duration = std::chrono::steady_clock::duration;
  using TimePoint = std::chrono::steady_clock::time_point;

  WaitClock() = default;
  WaitClock(const WaitClock&) = delete;
  WaitClock& operator=(const WaitClock&) = delete;
  virtual ~WaitClock() = default;

  virtual TimePoint now() const = 0;
  // Suspends until the clock reaches t; cancellable like an Asio timer wait (a cancelled
  // sleep ends the coroutine with asio::error::operation_aborted).
  virtual asio::awaitable<void> sleep_until(TimePoint t) = 0;

  // Suspends for d (a wait that would pass the end of the clock lasts for ever).
  asio::awaitable<void> sleep(Duration d);
};

// The real clock: std::chrono::steady_clock and Asio timers on the awaiting coroutine's executor.
std::unique_ptr<WaitClock> make_wait_clock();

// from + d, or none when that would pass the end of the clock.
std::optional<WaitClock::TimePoint> add_saturating(WaitClock::TimePoint from, WaitClock::Duration d);

namespace detail {
// The value of an operation with the clock's time when it ended.
template <class T> struct Ended {
  std::optional<T> value;
  WaitClock::TimePoint at{};
};
template <class T> asio::awaitable<Ended<T>> await_and_time(WaitClock& clock, asio::awaitable<T> op) {
  T value = co_await std::move(op);
  Ended<T> ended;
  ended.value.emplace(std::move(value));
  ended.at = clock.now();
  co_return ended;
}
asio::awaitable<bool> sleep_until_flag(WaitClock& clock, WaitClock::TimePoint t);
} // namespace detail

// Races op against a deadline of the clock. The value of op, or none when the deadline came
// first: op is then cancelled and awaited until it has unwound, and the answer stays none
// even when op ignores the cancellation and still ends with a value later. When both are
// ready at the same moment, op's value wins. With no deadline op is simply awaited.
template <class T>
asio::awaitable<std::optional<T>> run_until(WaitClock& clock, std::optional<WaitClock::TimePoint> deadline,
                                            asio::awaitable<T> op) {
  if (!deadline) co_return std::optional<T>(co_await std::move(op));
  auto ex = co_await asio::this_coro::executor;
  auto raced = co_await asio::experimental::make_parallel_group(
                   asio::co_spawn(ex, detail::await_and_time(clock, std::move(op)), asio::experimental::deferred),
                   asio::co_spawn(ex, detail::sleep_until_flag(clock, *deadline), asio::experimental::deferred))
                   .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
  const bool op_first = std::get<0>(raced)[0] == 0;
  const std::exception_ptr op_error = std::get<1>(raced);
  const bool deadline_reached = !std::get<3>(raced);
  // op counts when it ended first, or by the deadline itself.
  if (!op_error && (op_first || std::get<2>(raced).at <= *deadline)) co_return std::move(std::get<2>(raced).value);
  if (deadline_reached) co_return std::nullopt;
  std::rethrow_exception(op_error);
}

// run_until with the deadline now + limit, taken when the call starts.
template <class T>
asio::awaitable<std::optional<T>> run_for(WaitClock& clock, WaitClock::Duration limit, asio::awaitable<T> op) {
  return run_until(clock, add_saturating(clock.now(), limit), std::move(op));
}

} // namespace lumbex::platform
