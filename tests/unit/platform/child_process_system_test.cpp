// The real child processes of the build: arguments, environment, both outputs and their bounds,
// the exit code, the time limit and an abandoned wait, with the probe program as the child.
#include "platform/child_process.hpp"
#include "platform/env.hpp"
#include "platform/file.hpp"
#include "platform/os_error.hpp"
#include "platform/process_info.hpp"
#include "support/outsider.hpp"
#include "support/process_state.hpp"
#include "support/test_paths.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace lumbex::platform {
namespace {

using namespace std::chrono_literals;

std::filesystem::path probe_path() {
  return LUMBEX_CHILD_PROBE;
}

// Runs the command on a fresh io_context of this thread and returns its result.
ChildResult run_child(const ChildCommand& command, WaitClock::Duration limit) {
  asio::io_context io;
  auto clock = make_wait_clock();
  auto children = make_child_processes();
  std::optional<ChildResult> result;
  std::exception_ptr error;
  asio::co_spawn(io, children->run(command, *clock, limit), [&](std::exception_ptr e, ChildResult r) {
    error = e;
    result = std::move(r);
  });
  io.run();
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

ChildCommand probe(std::vector<std::string> arguments, EnvironmentPairs environment = {}) {
  return ChildCommand{probe_path(), std::move(arguments), std::move(environment)};
}

TEST(ChildProcess, ArgumentsArriveOneByOneUnchanged) {
  const std::vector<std::string> arguments = {
      "plain",
      "two words",
      "",
      "say \"hi\"",
      "C:\\path with space\\",
      "ends with backslash\\",
      "\\\\server\\share",
      "back\\\\\"slash quote",
      "\"",
      "tab\there",
      "Türkçe ğüşiöçİ — 🖨",
      "$ErrorActionPreference = 'Stop'; Get-Printer \"$env:X\" | ConvertTo-Json -Compress",
  };
  std::vector<std::string> with_mode = {"args"};
  with_mode.insert(with_mode.end(), arguments.begin(), arguments.end());
  const ChildResult result = run_child(probe(with_mode), 60s);
  ASSERT_TRUE(result.has_value());
  std::string expected;
  for (const auto& a : arguments)
    expected += a + '\0';
  EXPECT_EQ(result->out, expected);
  EXPECT_EQ(result->err, "");
  EXPECT_EQ(result->exit_code, 0);
}

TEST(ChildProcess, EnvironmentPairsComeAfterTheProgramsOwnInOrder) {
  set_env("LUMBEX_PROBE_INHERITED", "old");
  set_env("LUMBEX_PROBE_KEPT", "kept");
  const EnvironmentPairs pairs = {
      {"LUMBEX_PROBE_Z", "first added"}, {"LUMBEX_PROBE_INHERITED", "new"}, {"LUMBEX_PROBE_A", "ğ=x; \"q\""}};
  const ChildResult result = run_child(probe({"env"}, pairs), 60s);
  set_env("LUMBEX_PROBE_INHERITED", std::nullopt);
  set_env("LUMBEX_PROBE_KEPT", std::nullopt);
  ASSERT_TRUE(result.has_value());
  std::vector<std::string> ours;
  std::istringstream lines(result->out);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("LUMBEX_PROBE_")) ours.push_back(line);
  EXPECT_EQ(ours, (std::vector<std::string>{"LUMBEX_PROBE_KEPT=kept", "LUMBEX_PROBE_Z=first added",
                                            "LUMBEX_PROBE_INHERITED=new", "LUMBEX_PROBE_A=ğ=x; \"q\""}));
}

TEST(ChildProcess, AMegabyteOnEachOutputIsReadWithoutDeadlock) {
  const std::size_t n = 1 << 20;
  const ChildResult result = run_child(probe({"flood", std::to_string(n)}), 120s);
  ASSERT_TRUE(result.has_value());
  std::string expected(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    expected[i] = static_cast<char>(i % 251);
  EXPECT_EQ(result->exit_code, 0);
  EXPECT_TRUE(result->out == expected) << result->out.size();
  EXPECT_TRUE(result->err == expected) << result->err.size();
}

// The first n bytes of a flood stream.
std::string flood_bytes(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

TEST(ChildProcess, OutputBeyondItsBoundIsReadToTheEndButNotKept) {
  constexpr std::size_t mib = 1 << 20;
  struct Case {
    const char* name;
    std::size_t written;
    std::size_t out_limit;
    std::size_t err_limit;
  };
  const Case cases[] = {
      {"at the bounds", mib, mib, keep_all_output},
      {"one byte over", mib, mib - 1, 0},
      // Far more than is kept: a child that blocked on a full pipe would hold the run up to
      // its time limit, and one kept whole would cost 400 MiB.
      {"200 MiB on each", 200 * mib, mib + 4096, 4096},
  };
  for (const auto& c : cases) {
    ChildCommand command = probe({"flood", std::to_string(c.written)});
    command.out_limit = c.out_limit;
    command.err_limit = c.err_limit;
    const ChildResult result = run_child(command, 300s);
    ASSERT_TRUE(result.has_value()) << c.name;
    EXPECT_EQ(result->exit_code, 0) << c.name;
    const std::string kept_out = flood_bytes(std::min(c.written, c.out_limit));
    const std::string kept_err = flood_bytes(std::min(c.written, c.err_limit));
    EXPECT_TRUE(result->out == kept_out) << c.name << ": " << result->out.size();
    EXPECT_TRUE(result->err == kept_err) << c.name << ": " << result->err.size();
    EXPECT_EQ(result->out_cut, c.written > c.out_limit) << c.name;
    EXPECT_EQ(result->err_cut, c.written > c.err_limit) << c.name;
  }
  // Generous: what the bounds keep, the pipes' buffers and the runtime, far below the floods.
  const unsigned long long peak = testing::peak_resident_bytes();
  EXPECT_GT(peak, 0u);
  EXPECT_LT(peak, 100 * mib);
}

TEST(ChildProcess, ExitCodeAndBothOutputs) {
  for (const int code : {0, 1, 7, 200}) {
    const ChildResult result = run_child(probe({"exit", std::to_string(code)}), 60s);
    ASSERT_TRUE(result.has_value()) << code;
    EXPECT_EQ(result->exit_code, code);
    EXPECT_EQ(result->out, "out");
    EXPECT_EQ(result->err, "err");
  }
}

// The host ignores SIGXFSZ (a write past the file-size limit fails instead of ending it); what
// it starts gets the default back, as it gets SIGPIPE's.
TEST(ChildProcess, AChildStartsWithTheFileSizeSignalsDefault) {
#ifndef SIGXFSZ
  GTEST_SKIP() << "no file-size signal here";
#else
  make_file_size_limit_a_write_error();
  const ChildResult result = run_child(ChildCommand{"/bin/sh", {"-c", "grep '^SigIgn:' /proc/self/status"}, {}}, 60s);
  std::signal(SIGXFSZ, SIG_DFL);
  ASSERT_TRUE(result.has_value());
  ASSERT_TRUE(result->out.starts_with("SigIgn:")) << result->out;
  const auto ignored = std::stoull(result->out.substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << result->out;
#endif
}

TEST(ChildProcess, AMissingProgramCannotStart) {
  testing::TempDir dir;
  const ChildResult result = run_child(ChildCommand{dir.path() / "missing.exe", {}, {}}, 60s);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), (ChildFailure{ChildFailure::Kind::start, 2}));
  EXPECT_TRUE(os_error_text(result.error().os_error).ends_with(" (os error 2)"));
}

// The ids the tree probe wrote: its own and its child's.
std::pair<long long, long long> tree_ids(const std::filesystem::path& file) {
  std::ifstream f(file);
  long long parent = 0, child = 0;
  f >> parent >> child;
  return {parent, child};
}

void expect_ended(long long id) {
  ASSERT_NE(id, 0);
  for (int i = 0; i < 100 && !testing::process_ended(id); ++i)
    std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(testing::process_ended(id)) << id;
}

TEST(ChildProcess, TheTimeLimitKillsTheChildAndWhatItStarted) {
  testing::TempDir dir;
  const auto file = dir.path() / "ids.txt";
  const auto started = std::chrono::steady_clock::now();
  const ChildResult result = run_child(probe({"tree", file.string()}), 3s);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 3s);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), (ChildFailure{ChildFailure::Kind::time_limit, 0}));
  const auto [parent, child] = tree_ids(file);
  expect_ended(parent);
  expect_ended(child);
}

TEST(ChildProcess, AnAbandonedWaitKillsTheChildAndWhatItStarted) {
  testing::TempDir dir;
  const auto file = dir.path() / "ids.txt";
  auto clock = make_wait_clock();
  auto children = make_child_processes();
  const ChildCommand command = probe({"tree", file.string()});
  {
    asio::io_context io;
    asio::co_spawn(io, children->run(command, *clock, 600s), asio::detached);
    // Once the probe has written its ids, the wait is given up with the io_context.
    asio::co_spawn(
        io,
        [&]() -> asio::awaitable<void> {
          asio::steady_timer timer(io);
          for (int i = 0; i < 400 && tree_ids(file).second == 0; ++i) {
            timer.expires_after(50ms);
            co_await timer.async_wait(asio::use_awaitable);
          }
          io.stop();
        },
        asio::detached);
    io.run();
  }
  const auto [parent, child] = tree_ids(file);
  expect_ended(parent);
  expect_ended(child);
}

// A grandchild that leaves the child's process group (a session of its own on Linux, a try at
// breaking away from the Job object on Windows) and keeps both outputs open: the time limit
// still ends the run on time. While its parent waits it is killed with it; once its parent is
// gone, on Linux nothing shows any more that it came from the child, and it is left alone like
// any other process that holds the outputs (the Job object still holds it on Windows).
TEST(ChildProcess, TheTimeLimitEndsARunThatAGrandchildWhichLeftTheGroupHolds) {
  for (const std::string parent_does : {"stay", "leave"}) {
    testing::TempDir dir;
    const auto file = dir.path() / "ids.txt";
    const auto started = std::chrono::steady_clock::now();
    const ChildResult result = run_child(probe({"escape", file.string(), parent_does}), 3s);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, 3s) << parent_does;
    EXPECT_LT(took, 8s) << parent_does;
    ASSERT_FALSE(result.has_value()) << parent_does;
    EXPECT_EQ(result.error(), (ChildFailure{ChildFailure::Kind::time_limit, 0})) << parent_does;
    const auto [parent, grandchild] = tree_ids(file);
    expect_ended(parent);
    if (parent_does == "leave" && target_os_name() == "linux") {
      EXPECT_TRUE(testing::process_running(grandchild)) << parent_does;
      testing::end_process(grandchild);
    } else {
      expect_ended(grandchild);
    }
  }
}

// A grandchild in a process group of its own that holds neither output and outlives its parent:
// the run ends with the child's exit, and the grandchild, which never left the child's session,
// is killed once the run is over.
TEST(ChildProcess, WhatTheChildLeftBehindInItsSessionIsKilledAfterTheRun) {
  if (target_os_name() != "linux") GTEST_SKIP() << "sessions and process groups are Linux's";
  testing::TempDir dir;
  const auto file = dir.path() / "ids.txt";
  const auto started = std::chrono::steady_clock::now();
  const ChildResult result = run_child(probe({"apart", file.string()}), 60s);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->exit_code, 0);
  EXPECT_EQ(result->out, "out");
  const auto [parent, grandchild] = tree_ids(file);
  expect_ended(parent);
  expect_ended(grandchild);
}

// A clock of real time whose deadlines come when the test opens its gate, or at their time.
class GateClock final : public WaitClock {
public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
  asio::awaitable<void> sleep_until(TimePoint t) override {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    while (!open_ && now() < t) {
      timer.expires_after(10ms);
      co_await timer.async_wait(asio::use_awaitable);
    }
  }
  void open() { open_ = true; }

private:
  bool open_ = false;
};

// The numbers a probe wrote to a file; fewer than `count` until it has written them all.
std::vector<long long> numbers_in(const std::filesystem::path& file, std::size_t count) {
  std::ifstream f(file);
  std::vector<long long> numbers;
  for (long long n = 0; numbers.size() < count && f >> n;)
    numbers.push_back(n);
  return numbers;
}

// A process of the same user that is no part of the child (the test starts it, in a session of
// its own) opens the child's standard output and starts two children that keep it open too.
// However the run ends, by its time limit or by the wait being given up, the child and what it
// started are killed, nothing of the outsider is touched, and nothing waits for the pipe it holds.
TEST(ChildProcess, AProcessThatOnlyHoldsTheChildsOutputIsLeftAlone) {
  if (target_os_name() != "linux") GTEST_SKIP() << "the outsider opens the child's output in /proc";
  for (const std::string ends_by : {"time limit", "abandoned"}) {
    testing::TempDir dir;
    const auto child_file = dir.path() / "child.txt";
    const auto outsider_file = dir.path() / "outsider.txt";
    GateClock clock;
    auto children = make_child_processes();
    std::optional<testing::Outsider> outsider;
    std::optional<ChildResult> result;
    std::vector<long long> outsiders;
    std::chrono::steady_clock::time_point gate_opened{};
    const ChildCommand command = probe({"tree", child_file.string()});
    {
      asio::io_context io;
      asio::co_spawn(io, children->run(command, clock, 60s), [&](std::exception_ptr e, ChildResult r) {
        if (!e) result = std::move(r);
      });
      asio::co_spawn(
          io,
          [&]() -> asio::awaitable<void> {
            asio::steady_timer timer(io);
            // Each wait at most 20 s; the run ends all the same.
            for (int i = 0; i < 400 && numbers_in(child_file, 2).size() < 2; ++i) {
              timer.expires_after(50ms);
              co_await timer.async_wait(asio::use_awaitable);
            }
            const auto child = numbers_in(child_file, 2);
            if (child.size() == 2) {
              outsider.emplace(probe_path(),
                               std::vector<std::string>{"hold", "/proc/" + std::to_string(child[0]) + "/fd/1",
                                                        outsider_file.string()});
              for (int i = 0; i < 400 && numbers_in(outsider_file, 3).size() < 3; ++i) {
                timer.expires_after(50ms);
                co_await timer.async_wait(asio::use_awaitable);
              }
            }
            outsiders = numbers_in(outsider_file, 3);
            if (ends_by == "abandoned") {
              io.stop();
            } else {
              gate_opened = std::chrono::steady_clock::now();
              clock.open();
            }
          },
          asio::detached);
      io.run();
    }
    if (ends_by == "time limit") {
      ASSERT_TRUE(result) << ends_by;
      ASSERT_FALSE(result->has_value()) << ends_by;
      EXPECT_EQ(result->error(), (ChildFailure{ChildFailure::Kind::time_limit, 0})) << ends_by;
      // Answered at the limit: nothing waited for the pipe the outsider still holds.
      EXPECT_LT(std::chrono::steady_clock::now() - gate_opened, 10s) << ends_by;
    }
    const auto child = numbers_in(child_file, 2);
    ASSERT_EQ(child.size(), 2u) << ends_by;
    expect_ended(child[0]);
    expect_ended(child[1]);
    ASSERT_EQ(outsiders.size(), 3u) << ends_by;
    for (const long long id : outsiders)
      EXPECT_TRUE(testing::process_running(id)) << ends_by << ": " << id;
    // The outsider's children first, while it lives (it never reaps them, so the ids are theirs).
    testing::end_process(outsiders[1]);
    testing::end_process(outsiders[2]);
    outsider.reset();
  }
}

} // namespace
} // namespace lumbex::platform
