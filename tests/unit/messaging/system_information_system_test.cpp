// system_info and working_directory: what the process tells of itself, through the request
// handler.
#include "basic_request.hpp"
#include "platform/process_info.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumbex {
namespace {

using testing::Basic;

TEST(BasicActions, SystemInformation) {
  Basic basic;
  const Yanit info = basic.handle(R"({"action":"system_info"})");
  ASSERT_TRUE(info.system.has_value());
  // The result text is the OS name, " on ", then the architecture name, and system->os repeats the
  // same OS name.
  EXPECT_EQ(info.result, std::string(platform::target_os_name()) + " on " + std::string(platform::target_arch_name()));
  EXPECT_EQ(info.system->os, platform::target_os_name());
  EXPECT_EQ(info.system->process_id, platform::current_process_id());
  // Both paths must have been found: the literal "unknown" is rejected for each.
  EXPECT_NE(info.system->working_directory, "unknown");
  EXPECT_NE(info.system->executable_path, "unknown");

  const Yanit where = basic.handle(R"({"action":"working_directory"})");
  ASSERT_TRUE(where.system.has_value());
  // The text is built from the very fields the reply returns, joined by a newline.
  EXPECT_EQ(where.result,
            "Working Dir: " + where.system->working_directory + "\nExecutable: " + where.system->executable_path);
}

} // namespace
} // namespace lumbex
