// The work a child copy of this test executable does for the multi-process tests. Run
// directly (no orders in the environment) the test is skipped.
#include "ayarlar/lock.hpp"
#include "ayarlar/store.hpp"
#include "concurrent_updates.hpp"
#include "platform/atomic_file.hpp"
#include "store_test_support_system.hpp"
#include "text/path_utf8.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace lumbex::testing {
namespace {

// Takes the settings lock, says so with the file "held", and keeps it until "release" appears.
int hold_lock(const std::filesystem::path& dir) {
  platform::RealFileSystem files;
  auto lock = lock_settings(dir / "config.json", files);
  if (!lock) return 2;
  write_file(dir / "held", "");
  if (!wait_for_file(dir / "release", std::chrono::minutes(5))) return 3;
  return 0;
}

// Replaces the target over and over with one of two large contents, until killed.
int rewrite_forever(const std::filesystem::path& dir) {
  platform::RealFileSystem files;
  const std::string a(1 << 20, 'a');
  const std::string b(3 << 19, 'b');
  for (unsigned i = 0;; ++i) {
    if (!write_file_atomically(dir / "target.bin", i % 2 ? a : b, files)) return 2;
    if (i == 0) write_file(dir / "started", "");
  }
}

// Makes settings databases in fresh folders dir/run-0, dir/run-1, … one after another, until
// killed; "started" appears once the first is made.
int first_starts_forever(const std::filesystem::path& dir) {
  platform::RealFileSystem files;
  for (unsigned i = 0;; ++i) {
    const auto run = dir / ("run-" + std::to_string(i));
    std::filesystem::create_directory(run);
    if (!read_settings_locked(run / "config.json", files)) return 2;
    if (i == 0) write_file(dir / "started", "");
  }
}

int run_task(const std::string& task, const std::filesystem::path& dir);

} // namespace

TEST(StoreChild, Run) {
  const auto task = platform::read_env(child_task_env);
  if (task.state != platform::EnvValue::State::set) GTEST_SKIP() << "only run as a child process";
  const auto dir = platform::read_env(child_dir_env).path;
  std::fflush(stdout);
  std::_Exit(run_task(task.value, dir));
}

namespace {

int run_task(const std::string& task, const std::filesystem::path& dir) {
  if (task == "hold_lock") return hold_lock(dir);
  if (task == "rewrite_forever") return rewrite_forever(dir);
  if (task == "first_starts_forever") return first_starts_forever(dir);
  if (task == "append_commands")
    return append_commands(dir / "config.json", platform::read_env(child_name_env).value, 15);
  return 99;
}

} // namespace
} // namespace lumbex::testing
