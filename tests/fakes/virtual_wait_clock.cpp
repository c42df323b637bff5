#include "fakes/virtual_wait_clock.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <asio/error.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/use_awaitable.hpp>

namespace lumbex::testing {

VirtualWaitClock::~VirtualWaitClock() {
  if (!sleepers_.empty()) {
    std::fprintf(stderr, "virtual clock destroyed while %zu sleeps are pending: declare it before the io_context\n",
                 sleepers_.size());
    std::abort();
  }
}

asio::awaitable<void> VirtualWaitClock::sleep_until(TimePoint t) {
  if (t <= now_) co_return;
  // The timer never expires by itself; the clock cancels it when virtual time reaches t.
  asio::steady_timer timer(co_await asio::this_coro::executor, std::chrono::steady_clock::time_point::max());
  Sleeper me{t, next_seq_++, &timer};
  sleepers_.push_back(&me);
  struct Unlink {
    std::vector<Sleeper*>& list;
    Sleeper* s;
    ~Unlink() { std::erase(list, s); }
  } unlink{sleepers_, &me};
  co_await timer.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
  if (!me.fired) throw std::system_error(asio::error::operation_aborted);
}

void VirtualWaitClock::run(asio::io_context& ctx, asio::awaitable<void> op) {
  std::exception_ptr error;
  bool done = false;
  asio::co_spawn(ctx, std::move(op), [&](std::exception_ptr e) {
    error = e;
    done = true;
  });
  drive(ctx, done);
  if (error) std::rethrow_exception(error);
}

void VirtualWaitClock::drive(asio::io_context& ctx, const bool& done) {
  for (;;) {
    ctx.restart();
    while (ctx.poll() > 0) {
    }
    if (done) return;
    if (!fire_next()) throw std::runtime_error("virtual clock: the coroutine waits for ever");
  }
}

// Advances to the earliest pending sleep and wakes every sleep due then, oldest first.
bool VirtualWaitClock::fire_next() {
  std::vector<Sleeper*> pending;
  for (Sleeper* s : sleepers_)
    if (!s->fired) pending.push_back(s);
  if (pending.empty()) return false;
  std::sort(pending.begin(), pending.end(),
            [](const Sleeper* a, const Sleeper* b) { return a->at != b->at ? a->at < b->at : a->seq < b->seq; });
  TimePoint at = pending.front()->at;
  if (at == TimePoint::max()) return false;
  now_ = at;
  for (Sleeper* s : pending) {
    if (s->at != at) break;
    s->fired = true;
    s->timer->cancel();
  }
  return true;
}

} // namespace lumbex::testing
