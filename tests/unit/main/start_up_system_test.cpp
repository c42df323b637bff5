// The runtime and its worker count.
#include "main/runtime.hpp"
#include "support/process_state.hpp"

#include <gtest/gtest.h>

#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>

#include <thread>

namespace lumbex {
namespace {

TEST(Runtime, WorkerCountSetting) {
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  EXPECT_EQ(runtime_worker_count(std::nullopt), processors);
  EXPECT_EQ(runtime_worker_count("3"), 3u);
  EXPECT_EQ(runtime_worker_count("1024"), 1024u);
  for (const char* bad : {"0", "-2", "", " 3", "3 ", "3x", "+3", "1025", "99999999999999999999999"}) {
    EXPECT_EQ(runtime_worker_count(bad), processors) << bad;
  }
}

TEST(Runtime, TaskRunsOnTheCallingThreadWhileWorkersDriveTimers) {
  Runtime runtime(2);
  const auto main_thread = std::this_thread::get_id();
  const auto io = runtime.io_executor();
  auto task = [&]() -> asio::awaitable<std::thread::id> {
    asio::steady_timer timer(io, std::chrono::milliseconds(20));
    co_await timer.async_wait(asio::use_awaitable);
    co_return std::this_thread::get_id();
  };
  EXPECT_EQ(runtime.block_on(task()), main_thread);
  EXPECT_EQ(runtime.block_on(task()), main_thread); // one task after the other
}

// A task that never waits runs before any worker is started, so a session of pings starts no
// thread; one that waits starts them, and either kind runs after.
TEST(Runtime, TasksThatWaitAndTasksThatDoNot) {
  const unsigned threads_before = testing::thread_count();
  ASSERT_NE(threads_before, 0u);
  Runtime runtime(3);
  auto immediate = []() -> asio::awaitable<int> { co_return 7; };
  EXPECT_EQ(runtime.block_on(immediate()), 7);
  EXPECT_EQ(testing::thread_count(), threads_before);
  const auto io = runtime.io_executor();
  auto waits = [&]() -> asio::awaitable<int> {
    asio::steady_timer timer(io, std::chrono::milliseconds(5));
    co_await timer.async_wait(asio::use_awaitable);
    co_return 8;
  };
  EXPECT_EQ(runtime.block_on(waits()), 8);
  // The first worker starts the others while the main thread goes on.
  for (int tries = 0; tries < 1000 && testing::thread_count() < threads_before + 3; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(testing::thread_count(), threads_before + 3);
  EXPECT_EQ(runtime.block_on(immediate()), 7);
  EXPECT_EQ(runtime.block_on(waits()), 8);
}

TEST(Runtime, ExceptionOfTheTaskReachesTheCaller) {
  Runtime runtime(1);
  auto failing = []() -> asio::awaitable<int> {
    throw std::runtime_error("boom");
    co_return 0;
  };
  EXPECT_THROW(runtime.block_on(failing()), std::runtime_error);
}

} // namespace
} // namespace lumbex
