// Entry names compared as the build's file system compares them.
#include "platform/folder_detail.hpp"
#include "platform/path_syntax.hpp"

#include <gtest/gtest.h>

namespace lumbex::testing {
namespace {

bool on_windows() {
  return platform::native_path_syntax() == platform::PathSyntax::windows;
}

TEST(Folder, EntryNamesCompareAsTheFileSystemDoes) {
  EXPECT_TRUE(platform::detail::same_entry_name("zizodu.db", "zizodu.db"));
  EXPECT_FALSE(platform::detail::same_entry_name("zizodu.db", "zizodu.db-journal"));
  EXPECT_EQ(platform::detail::same_entry_name("Zizodu.DB", "zizodu.db"), on_windows());
  EXPECT_EQ(platform::detail::same_entry_name("CONFIG.JSON", "config.json"), on_windows());
}

} // namespace
} // namespace lumbex::testing
