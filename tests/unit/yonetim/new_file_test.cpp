#include "fakes/faulty_file_system.hpp"
#include "support/scratch_profile.hpp"
#include "yonetim/new_file.hpp"

#include <gtest/gtest.h>

namespace lumbex::testing {
namespace {

TEST(NewFile, WrittenWholeOnceAndNeverReplaced) {
  TempDir tmp;
  const auto target = tmp.path() / "chrome-onceki-kayit.json";
  // A leftover of an interrupted earlier write does not stand in the way.
  write_file(tmp.path() / ".tmpabcdef", "{\"manifest\":\"C:\\\\ya");
  ASSERT_TRUE(write_new_file(target, "{\"manifest\":\"C:\\\\a.json\"}"));
  EXPECT_EQ(read_file(target), "{\"manifest\":\"C:\\\\a.json\"}");
  ASSERT_TRUE(write_new_file(target, "{\"manifest\":\"C:\\\\b.json\"}"));
  EXPECT_EQ(read_file(target), "{\"manifest\":\"C:\\\\a.json\"}");
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{".tmpabcdef", "chrome-onceki-kayit.json"}));
}

TEST(NewFile, MissingFolderFailsWithoutLeavingAnything) {
  TempDir tmp;
  auto result = write_new_file(tmp.path() / "yok" / "x.json", "x");
  ASSERT_FALSE(result);
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

} // namespace
} // namespace lumbex::testing

namespace lumbex::testing {
namespace {

TEST(NewFile, AFailingStepLeavesNeitherTargetNorTemporaryFile) {
  using Step = FaultyFileSystem::Step;
  for (const Step step :
       {Step::create, Step::write, Step::write_nothing, Step::flush, Step::set_attribute, Step::move}) {
    TempDir tmp;
    FaultyFileSystem fs(step);
    auto result = write_new_file(tmp.path() / "edge-onceki-kayit.json", "{\"manifest\":\"x\"}", fs);
    EXPECT_FALSE(result) << static_cast<int>(step);
    EXPECT_TRUE(names_in(tmp.path()).empty()) << static_cast<int>(step);
  }
}

TEST(NewFile, ATargetThatAppearsJustBeforeTheMoveIsKept) {
  TempDir tmp;
  const auto target = tmp.path() / "firefox-onceki-kayit.json";
  FaultyFileSystem fs;
  fs.before_move([&](const std::filesystem::path&, const std::filesystem::path&) { write_file(target, "ilk"); });
  ASSERT_TRUE(write_new_file(target, "ikinci", fs));
  EXPECT_EQ(read_file(target), "ilk");
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"firefox-onceki-kayit.json"});
}

} // namespace
} // namespace lumbex::testing
