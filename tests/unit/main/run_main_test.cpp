// The start mode chosen from the command line: whole switches only, uninstalling first.
#include "main/run_main.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lumbex {
namespace {

TEST(StartMode, SwitchesAreWholeArgumentsAndUninstallWins) {
  using A = std::vector<std::string>;
  const std::pair<A, StartMode> cases[] = {
      {{}, StartMode::install},
      {{"--kur"}, StartMode::install},
      {{"x", "--kur"}, StartMode::install},
      {{"--kaldir"}, StartMode::uninstall},
      {{"--kur", "--kaldir"}, StartMode::uninstall},
      {{"--kaldir", "--kur"}, StartMode::uninstall},
      {{"chrome-extension://abc/"}, StartMode::host},
      {{"chrome-extension://abc/", "--parent-window=0"}, StartMode::host},
      {{"--yonetim"}, StartMode::host},
      {{"--KUR"}, StartMode::host},
      {{"-kur"}, StartMode::host},
      {{"--kur=1"}, StartMode::host},
      {{"--kur "}, StartMode::host},
      {{"--kaldir\xEF\xBF\xBD"}, StartMode::host},
      {{""}, StartMode::host},
  };
  for (const auto& [arguments, mode] : cases) {
    EXPECT_EQ(choose_start_mode(arguments), mode) << (arguments.empty() ? "(none)" : arguments[0]);
  }
}

} // namespace
} // namespace lumbex
