#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

#include "platform/wait_clock.hpp"

namespace lumbex::testing {

// A clock whose time moves only when the test lets it: run() executes a coroutine on an
// io_context and, whenever no work is ready, jumps to the earliest pending sleep. Waits of
// any length therefore finish at once and always in the same order. Single-threaded.
class VirtualWaitClock final : public platform::WaitClock {
public:
  VirtualWaitClock() = default;
  // A pending sleep unlinks itself from the clock when its coroutine is destroyed, so the
  // io_context that owns such coroutines must go first: declare the clock before it. A clock
  // destroyed with sleeps pending stops the test process at once.
  ~VirtualWaitClock() override;

  TimePoint now() const override { return now_; }
  asio::awaitable<void> sleep_until(TimePoint t) override;

  // Time passed since the clock was made.
  Duration elapsed() const { return now_ - TimePoint{}; }
  // Number of sleeps currently pending.
  std::size_t pending_sleeps() const { return sleepers_.size(); }

  // Runs op to its end on ctx, advancing virtual time as needed. Throws std::runtime_error
  // when op can make no progress (nothing ready and no sleep that ever ends).
  template <class T> T run(asio::io_context& ctx, asio::awaitable<T> op) {
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    asio::co_spawn(ctx, std::move(op), [&](std::exception_ptr e, T value) {
      error = e;
      if (!e) result.emplace(std::move(value));
      done = true;
    });
    drive(ctx, done);
    if (error) std::rethrow_exception(error);
    return std::move(*result);
  }
  void run(asio::io_context& ctx, asio::awaitable<void> op);

private:
  struct Sleeper {
    TimePoint at;
    std::uint64_t seq;
    asio::steady_timer* timer;
    bool fired = false;
  };
  void drive(asio::io_context& ctx, const bool& done);
  bool fire_next();

  TimePoint now_{};
  std::uint64_t next_seq_ = 0;
  std::vector<Sleeper*> sleepers_;
};

} // namespace lumbex::testing
