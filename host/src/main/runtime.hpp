#pragma once
#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <cstddef>
#include <exception>
#include <expected>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace lumbex {

// Name of the environment setting that overrides the number of worker threads.
inline constexpr std::string_view worker_threads_env = "LUMBEX_WORKER_THREADS";

// The number of worker threads: the whole number above zero in the setting (at most 1024),
// else the number of processors (at least one).
std::size_t runtime_worker_count(std::optional<std::string_view> setting);

// The async runtime of the host: a pool of worker threads that drives sockets, timers and
// child processes, and a context of the main thread on which the current task runs.
// The workers start when a task first waits for something (only they can complete it), so a
// session whose requests never wait, such as a ping, starts none; the first worker starts the
// others, so the main thread goes on at once. A thread that cannot be started then ends the
// process with "Failed building the Runtime: " and the system's text. Destroying the runtime
// stops the workers and waits for every one of them.
class Runtime {
public:
  // Builds the runtime with the given number of workers (started later, see above); fails
  // with the system's error.
  static std::expected<std::unique_ptr<Runtime>, std::string> create(std::size_t workers);

  explicit Runtime(std::size_t workers);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Stops the workers and waits for every one of them; the runtime's contexts stay until it is
  // destroyed, so objects made on them may still be destroyed. Idempotent.
  void stop();

  // Executor of the worker pool, for I/O objects and timers.
  asio::any_io_executor io_executor() { return pool_.get_executor(); }

  // Runs the task on the calling (main) thread until it finishes, while the workers drive
  // its I/O; returns its value or rethrows what it threw.
  template <class T> T block_on(asio::awaitable<T> task) {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    auto guard = asio::make_work_guard(main_);
    asio::co_spawn(main_, std::move(task), [&](std::exception_ptr e, T v) {
      if (e)
        error = e;
      else
        value.emplace(std::move(v));
      done = true;
    });
    main_.restart();
    if (!started_) {
      // What is ready runs first; a task still not finished waits for the workers.
      main_.poll();
      if (!done) start_workers();
    }
    while (!done && main_.run_one() != 0) {
    }
    guard.reset();
    if (error) std::rethrow_exception(error);
    if (!value) throw std::logic_error("the main context stopped before its task finished");
    return std::move(*value);
  }

private:
  void start_workers();
  void run_first_worker();

  std::size_t workers_;
  asio::io_context pool_;
  asio::executor_work_guard<asio::io_context::executor_type> keep_running_;
  asio::io_context main_{1};
  bool started_ = false;
  std::thread first_;
};

} // namespace lumbex
