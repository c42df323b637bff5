// What the child processes compute without starting one: the processes that came from a child,
// by the table alone; a Windows command line; the environment handed to a child.
#include "platform/child_process.hpp"
#include "platform/child_process_detail.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace lumbex::platform {
namespace {

// What one table shows to come from the processes already known to come from the child: their
// children and the members of the groups and sessions they lead, and nothing else.
TEST(Offspring, WhatTheTableShowsToComeFromKnownProcesses) {
  using detail::ProcessEntry;
  constexpr long self = 100;
  constexpr long root = 200;
  // {id, parent, group, session}; self's session is 50; the root leads session 200.
  const ProcessEntry others[] = {
      {1, 0, 1, 1},       {2, 0, 0, 0},         {50, 1, 50, 50},
      {self, 50, 50, 50}, {101, self, 101, 50}, // another child of ours
      {102, 1, 102, 102},                       // unrelated
  };
  struct Case {
    const char* name;
    std::vector<ProcessEntry> added;
    std::vector<long> known;
    std::vector<long> found;
  };
  const std::vector<Case> cases = {
      {"the root alone", {{root, self, root, root}}, {root}, {}},
      {"the root gone from the table", {}, {root}, {}},
      {"children and grandchildren in the root's group and session",
       {{root, self, root, root}, {201, root, root, root}, {202, 201, 202, root}},
       {root},
       {201, 202}},
      {"a grandchild in a group and session of its own, through its parent",
       {{root, self, root, root}, {201, root, root, root}, {202, 201, 202, 202}},
       {root},
       {201}},
      {"the same once the parent is known", {{201, root, root, root}, {202, 201, 202, 202}}, {root, 201}, {202}},
      {"a member of the group whose parent is gone", {{203, 1, root, root}}, {root}, {203}},
      {"a member of the session in a group of its own whose parent is gone", {{203, 1, 203, root}}, {root}, {203}},
      {"an orphan in a group led by a known one", {{204, root, 204, root}, {206, 1, 204, root}}, {root, 204}, {206}},
      {"an orphan in a session led by a known one", {{204, root, 204, 204}, {207, 1, 207, 204}}, {root, 204}, {207}},
      {"an orphan that left with setsid", {{208, 1, 208, 208}, {209, 208, 209, 208}}, {root}, {}},
      {"a process of the same user in a session of its own, and its children",
       {{root, self, root, root}, {300, 1, 300, 300}, {301, 300, 300, 300}, {302, 300, 302, 300}},
       {root},
       {}},
      {"never our own process, whatever the table says of it", {{self, root, root, root}}, {root}, {}},
      {"an id no longer known names nothing", {{210, 205, 205, 205}}, {root}, {}},
  };
  for (const auto& c : cases) {
    std::vector<ProcessEntry> table(std::begin(others), std::end(others));
    table.insert(table.end(), c.added.begin(), c.added.end());
    std::vector<long> found = detail::offspring(table, c.known, self);
    std::ranges::sort(found);
    EXPECT_EQ(found, c.found) << c.name;
  }
}

struct QuoteCase {
  std::string argument;
  std::string quoted;
};

TEST(WindowsCommandLine, QuotesByTheCRuntimeRules) {
  const QuoteCase cases[] = {
      {"plain", "plain"},     {"", "\"\""},       {"two words", "\"two words\""}, {"tab\tx", "\"tab\tx\""},
      {"a\"b", "\"a\\\"b\""}, {"a\\b", "a\\b"},   {"a\\\"b", "\"a\\\\\\\"b\""},   {"end\\ x\\", "\"end\\ x\\\\\""},
      {"end\\\\", "end\\\\"}, {"ü ğ", "\"ü ğ\""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quote_windows_argument(c.argument), c.quoted) << c.argument;
  const std::vector<std::string> arguments = {"-Command", "Write-Output \"a b\""};
  EXPECT_EQ(windows_command_line("C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe", arguments),
            "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe -Command \"Write-Output \\\"a b\\\"\"");
}

TEST(MergeEnvironment, AddedPairsReplaceAndFollowInOrder) {
  const std::vector<std::string> inherited = {"=C:=C:\\x", "Path=C:\\bin", "A=1", "path2=x"};
  EXPECT_EQ(merge_environment(inherited, {{"PATH", "D:\\"}, {"B", "2"}, {"a", "3"}}, true),
            (std::vector<std::string>{"=C:=C:\\x", "path2=x", "PATH=D:\\", "B=2", "a=3"}));
  EXPECT_EQ(merge_environment(inherited, {{"PATH", "D:\\"}, {"A", "x=y"}, {"B", ""}}, false),
            (std::vector<std::string>{"=C:=C:\\x", "Path=C:\\bin", "path2=x", "PATH=D:\\", "A=x=y", "B="}));
}

} // namespace
} // namespace lumbex::platform
