#include "store_test_support_system.hpp"

#include "text/path_utf8.hpp"

#include <chrono>
#include <thread>

namespace lumbex::testing {

std::unique_ptr<ChildProcess> start_child_task(const std::string& task, const std::filesystem::path& dir,
                                               const std::string& name) {
  // The child inherits the environment as it is when it starts.
  EnvOverride env;
  env.set(child_task_env, task);
  env.set(child_dir_env, path_to_utf8(dir));
  env.set(child_name_env, name);
  return std::make_unique<ChildProcess>(child_filter);
}

bool wait_for_file(const std::filesystem::path& path, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

} // namespace lumbex::testing
