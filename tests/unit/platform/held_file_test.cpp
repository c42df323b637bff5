// A file made for SQLite to fill: made only under a free name, recognised by its identity
// rather than its name, and removed only while its name still holds it.
#include "platform/file.hpp"
#include "support/scratch_profile.hpp"
#include "support/test_paths.hpp"

#include <gtest/gtest.h>

namespace lumbex::testing {
namespace {

TEST(HeldFile, IsMadeOnlyUnderAFreeNameAndNeverThroughALink) {
  const TempDir tmp;
  const auto taken = tmp.path() / "var.db";
  write_file(taken, "dolu");
  auto created = platform::create_held_file(taken);
  ASSERT_FALSE(created);
  EXPECT_TRUE(created.error().already_exists()) << created.error().text();
  EXPECT_EQ(read_file(taken), "dolu");

  std::error_code error;
  std::filesystem::create_symlink(tmp.path() / "hic-yok.db", tmp.path() / "sarkan.db", error);
  if (!error) {
    auto through_link = platform::create_held_file(tmp.path() / "sarkan.db");
    ASSERT_FALSE(through_link);
    EXPECT_TRUE(through_link.error().already_exists()) << through_link.error().text();
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "hic-yok.db"));
  }

  auto made = platform::create_held_file(tmp.path() / "yeni.db");
  ASSERT_TRUE(made) << made.error().text();
  EXPECT_EQ(read_file(tmp.path() / "yeni.db"), "");
}

TEST(HeldFile, IsKnownByItsIdentityAndRemovedOnlyWhileItsNameHoldsIt) {
  const TempDir tmp;
  const auto path = tmp.path() / "yedek.db";
  auto held = platform::create_held_file(path);
  ASSERT_TRUE(held) << held.error().text();
  EXPECT_TRUE(platform::names_open_file(path, *held, false));
  EXPECT_FALSE(platform::names_open_file(tmp.path() / "yok.db", *held, true));
  write_file(tmp.path() / "baska.db", "");
  EXPECT_FALSE(platform::names_open_file(tmp.path() / "baska.db", *held, true));

  std::error_code error;
  std::filesystem::create_symlink(path, tmp.path() / "bag.db", error);
  if (!error) {
    EXPECT_TRUE(platform::names_open_file(tmp.path() / "bag.db", *held, true));
    EXPECT_FALSE(platform::names_open_file(tmp.path() / "bag.db", *held, false));
  }

  // Others may write into it; the name still holds the same file.
  write_file(path, "sqlite");
  EXPECT_TRUE(platform::names_open_file(path, *held, false));
  EXPECT_TRUE(platform::remove_held_file(path, *held));
  EXPECT_FALSE(held->is_open());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(HeldFile, ANameThatNoLongerHoldsItIsLeftAlone) {
  const TempDir tmp;
  const auto path = tmp.path() / "yedek.db";
  auto held = platform::create_held_file(path);
  ASSERT_TRUE(held) << held.error().text();
  std::error_code error;
  std::filesystem::remove(path, error);
  if (error) {
    // Windows: nobody takes the name of a file held this way.
    EXPECT_TRUE(platform::names_open_file(path, *held, false));
    return;
  }
  write_file(path, "baskasinin");
  EXPECT_FALSE(platform::names_open_file(path, *held, false));
  EXPECT_FALSE(platform::remove_held_file(path, *held));
  EXPECT_EQ(read_file(path), "baskasinin");
}

} // namespace
} // namespace lumbex::testing
