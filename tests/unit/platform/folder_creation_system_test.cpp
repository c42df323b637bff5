// Making a folder with its missing parents: the shapes a path can take, a file in the way, a
// part of the path made already, and paths far deeper than the system can name.
#include "platform/file_detail.hpp"
#include "platform/file_system.hpp"
#include "platform/path_syntax.hpp"
#include "support/test_files.hpp"
#include "support/test_paths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumbex::testing {
namespace {

bool on_windows() {
  return platform::native_path_syntax() == platform::PathSyntax::windows;
}

// The folder `top` followed by `depth` levels named "a".
std::filesystem::path::string_type levels_under(const std::filesystem::path& top, std::size_t depth) {
  auto text = top.native();
  for (std::size_t i = 0; i < depth; ++i) {
    text += std::filesystem::path::preferred_separator;
    text += 'a';
  }
  return text;
}

// How many of the levels "a" under `top` exist as folders, counted from the top.
std::size_t levels_made(const std::filesystem::path& top, std::size_t depth) {
  std::size_t made = 0;
  auto text = top.native();
  for (; made < depth; ++made) {
    text += std::filesystem::path::preferred_separator;
    text += 'a';
    if (!platform::detail::is_directory(text.c_str())) break;
  }
  return made;
}

TEST(FolderCreation, ShapesOfAPath) {
  struct Case {
    const char* path;                 // under the test's folder, '/' between names
    std::vector<const char*> folders; // that exist afterwards
    // A folder that only a system which resolves ".." through the folder before it needs, and
    // so makes; Windows takes ".." from the text alone.
    const char* stepped_through = nullptr;
  };
  const Case cases[] = {
      {"yeni/iç/alt", {"yeni", "yeni/iç", "yeni/iç/alt"}},
      {"çift//ayraç///", {"çift", "çift/ayraç"}},
      {"x/../y/./z", {"y", "y/z"}, "x"},
      {"var/yeni", {"var", "var/yeni"}}, // "var" is there before
      {"var", {"var"}},
  };
  const TempDir tmp;
  platform::RealFileSystem files;
  const auto under = [&](const char* text) {
    return tmp.path() / std::filesystem::path(reinterpret_cast<const char8_t*>(text));
  };
  std::filesystem::create_directory(tmp.path() / "var");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto made = files.create_directories(under(c.path));
    ASSERT_TRUE(made) << made.error().message();
    for (const char* folder : c.folders)
      EXPECT_TRUE(std::filesystem::is_directory(under(folder))) << folder;
    if (c.stepped_through != nullptr) {
      EXPECT_EQ(std::filesystem::is_directory(under(c.stepped_through)), !on_windows());
    }
  }
}

// A file under the name of the folder or of a folder on the way: the making of that folder fails
// because the name is taken, and the file stays as it was.
TEST(FolderCreation, AFileInTheWayIsRefusedAsATakenName) {
  const TempDir tmp;
  platform::RealFileSystem files;
  write_file(tmp.path() / "dosya", "x");
  for (const auto& path : {tmp.path() / "dosya", tmp.path() / "dosya" / "alt" / "iç"}) {
    auto made = files.create_directories(path);
    ASSERT_FALSE(made) << path;
    EXPECT_TRUE(made.error().already_exists()) << made.error().message();
  }
  EXPECT_EQ(read_file(tmp.path() / "dosya"), "x");
}

// Far deeper than any path the system names: every level it can name is made, the first one
// beyond is refused with the system's error for too long a name, and the work stays in
// proportion to the path (the unit's time limit holds any other outcome).
TEST(FolderCreation, DepthsBeyondTheLongestName) {
  // PATH_MAX on Linux, its final zero counted; MAX_PATH for a Windows program in the short
  // form of a path.
  const std::size_t longest = on_windows() ? 259 : 4095;
  const TempDir tmp;
  platform::RealFileSystem files;
  const std::size_t base = tmp.path().native().size();
  const std::size_t reachable = (longest - base) / 2;
  for (const std::size_t depth : {reachable / 2, reachable, reachable + 1, std::size_t{8000}, std::size_t{50000}}) {
    SCOPED_TRACE(depth);
    const auto top = tmp.path() / std::to_string(depth);
    std::filesystem::create_directory(top);
    const std::size_t within = (longest - top.native().size()) / 2;
    const auto made = files.create_directories(std::filesystem::path(levels_under(top, depth)));
    if (depth <= within) {
      ASSERT_TRUE(made) << made.error().message();
      EXPECT_EQ(levels_made(top, depth), depth);
    } else {
      ASSERT_FALSE(made);
      EXPECT_EQ(made.error().code, platform::detail::name_too_long().code);
      EXPECT_EQ(levels_made(top, depth), within);
    }
    // Asked again with the levels there: the same answer, nothing more made.
    const auto again = files.create_directories(std::filesystem::path(levels_under(top, depth)));
    EXPECT_EQ(again.has_value(), made.has_value());
    EXPECT_EQ(levels_made(top, depth), std::min(depth, within));
  }
}

TEST(FolderCreation, MadeFromWhereThePathAlreadyExists) {
  const TempDir tmp;
  platform::RealFileSystem files;
  const auto top = tmp.path() / "t";
  std::filesystem::create_directory(top);
  const std::size_t depth = on_windows() ? 60 : 900;
  ASSERT_TRUE(files.create_directories(std::filesystem::path(levels_under(top, depth / 3))));
  ASSERT_TRUE(files.create_directories(std::filesystem::path(levels_under(top, depth))));
  EXPECT_EQ(levels_made(top, depth + 1), depth);
}

} // namespace
} // namespace lumbex::testing
