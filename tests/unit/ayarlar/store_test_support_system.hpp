#pragma once
#include "platform/env.hpp"
#include "support/child_process.hpp"
#include "support/env_override.hpp"
#include "support/test_files.hpp"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace lumbex::testing {

// Polls until the file exists or the time runs out.
bool wait_for_file(const std::filesystem::path& path, std::chrono::milliseconds limit = std::chrono::seconds(60));

// Orders for a child copy of the test executable (see child_tasks_system_test.cpp).
inline constexpr const char* child_task_env = "LUMBEX_STORE_CHILD_TASK";
inline constexpr const char* child_dir_env = "LUMBEX_STORE_CHILD_DIR";
inline constexpr const char* child_filter = "StoreChild.Run";
inline constexpr const char* child_name_env = "LUMBEX_STORE_CHILD_NAME";

// Starts a child copy of this executable doing `task` in `dir`; `name` tells children apart.
std::unique_ptr<ChildProcess> start_child_task(const std::string& task, const std::filesystem::path& dir,
                                               const std::string& name = "");

} // namespace lumbex::testing
