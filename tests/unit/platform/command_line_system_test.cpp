// The process's own command line, the program's path first.
#include "platform/command_line.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumbex {
namespace {

TEST(CommandLine, ProgramPathComesFirst) {
  const auto arguments = platform::command_line_arguments();
  ASSERT_FALSE(arguments.empty());
  EXPECT_NE(arguments[0].find("system_platform"), std::string::npos) << arguments[0];
}

} // namespace
} // namespace lumbex
