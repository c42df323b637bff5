/*
 * Picks the worker count and runs the worker pool: the first task that waits starts one thread,
 * which starts the rest, runs the pool itself and joins the others when the pool stops. stop
 * releases the work guard, stops the pool and joins that first thread.
 */
#include "main/runtime.hpp"

#include "platform/std_streams.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

namespace lumbex {

std::size_t runtime_worker_count(std::optional<std::string_view> setting) {
  if (setting) {
    std::size_t count = 0;
    const auto* end = setting->data() + setting->size();
    const auto [ptr, ec] = std::from_chars(setting->data(), end, count);
    // The value must parse whole: "8" gives 8, while "8x", "0", "-1" or "2000" fall back to the
    // processor count.
    if (ec == std::errc() && ptr == end && count > 0 && count <= 1024) return count;
  }
  const unsigned processors = std::thread::hardware_concurrency();
  // hardware_concurrency may report 0 when unknown, so at least one worker is kept.
  return processors == 0 ? 1 : processors;
}

// A count of 0 still builds one worker; the work guard keeps run() from returning while the pool
// has no work.
Runtime::Runtime(std::size_t workers)
    : workers_(std::max<std::size_t>(workers, 1)), pool_(static_cast<int>(workers_)),
      keep_running_(asio::make_work_guard(pool_)) {}

void Runtime::start_workers() {
  started_ = true;
  try {
    first_ = std::thread([this] { run_first_worker(); });
  } catch (const std::exception& e) {
    platform::write_standard_error("Failed building the Runtime: " + std::string(e.what()) + "\n");
    std::_Exit(101);
  }
}

void Runtime::run_first_worker() {
  std::vector<std::thread> others;
  try {
    // The first worker is this thread itself, so it starts workers_ - 1 others.
    others.reserve(workers_ - 1);
    for (std::size_t i = 1; i < workers_; ++i)
      others.emplace_back([this] { pool_.run(); });
  } catch (const std::exception& e) {
    platform::write_standard_error("Failed building the Runtime: " + std::string(e.what()) + "\n");
    std::_Exit(101);
  }
  pool_.run();
  for (auto& worker : others)
    worker.join();
}

void Runtime::stop() {
  // Dropping the guard and stopping the pool make every run() return; a second stop finds first_
  // no longer joinable and returns.
  keep_running_.reset();
  pool_.stop();
  if (first_.joinable()) first_.join();
}

Runtime::~Runtime() {
  stop();
}

std::expected<std::unique_ptr<Runtime>, std::string> Runtime::create(std::size_t workers) {
  try {
    return std::make_unique<Runtime>(workers);
  } catch (const std::system_error& e) {
    return std::unexpected(std::string(e.what()));
  } catch (const std::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
}

} // namespace lumbex
