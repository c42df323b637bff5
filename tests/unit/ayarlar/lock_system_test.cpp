#include "ayarlar/config_path.hpp"
#include "ayarlar/lock.hpp"
#include "ayarlar/store.hpp"
#include "store_test_support_system.hpp"
#include "support/child_process.hpp"
#include "support/not_unicode.hpp"
#include "support/test_paths.hpp"
#include "text/path_utf8.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lumbex::testing {
namespace {

using namespace std::chrono_literals;

// Takes the lock on another thread and tells when it got it.
class LockWaiter {
public:
  explicit LockWaiter(std::filesystem::path config) {
    thread_ = std::thread([this, config = std::move(config)] {
      platform::RealFileSystem files;
      auto lock = lock_settings(config, files);
      ok_ = lock.has_value();
      acquired_ = true;
    });
  }
  ~LockWaiter() { join(); }
  bool acquired() const { return acquired_; }
  bool join() {
    if (thread_.joinable()) thread_.join();
    return ok_;
  }

private:
  std::atomic<bool> acquired_{false};
  std::atomic<bool> ok_{false};
  std::thread thread_;
};

class ConfigPathTest : public ::testing::Test {
protected:
  TempDir tmp;
  EnvOverride env;
  platform::RealFileSystem files;
  FolderSettingsStore store{files};
};

TEST_F(ConfigPathTest, ConfigDirWinsAndAppdataIsNotNeeded) {
  const auto dir = tmp.path() / "ayar klasörü" / "iç";
  env.set("LUMBEX_CONFIG_DIR", path_to_utf8(dir));
  env.set("APPDATA", std::nullopt);
  auto path = resolve_config_path(files);
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, dir / "config.json");
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST_F(ConfigPathTest, AppdataGetsTheProductFolder) {
  env.set("LUMBEX_CONFIG_DIR", std::nullopt);
  env.set("APPDATA", path_to_utf8(tmp.path()));
  auto path = resolve_config_path(files);
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, tmp.path() / "LumbexZizodu" / "config.json");
  EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "LumbexZizodu"));
}

TEST_F(ConfigPathTest, NoFolderVariableIsAnError) {
  env.set("LUMBEX_CONFIG_DIR", std::nullopt);
  env.set("APPDATA", std::nullopt);
  auto path = resolve_config_path(files);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error(), "APPDATA environment variable bulunamadı");
}

TEST_F(ConfigPathTest, RelativeFolderStaysRelative) {
  ScopedCurrentDir cwd(tmp.path());
  env.set("LUMBEX_CONFIG_DIR", "rel/ayar");
  auto path = resolve_config_path(files);
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, path_from_utf8("rel/ayar") / "config.json");
  EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "rel" / "ayar"));
}

TEST_F(ConfigPathTest, FolderThatCannotBeMadeIsReported) {
  write_file(tmp.path() / "dosya", "x");
  env.set("LUMBEX_CONFIG_DIR", path_to_utf8(tmp.path() / "dosya" / "alt"));
  auto path = resolve_config_path(files);
  ASSERT_FALSE(path);
  EXPECT_TRUE(path.error().starts_with("Config dizini oluşturulamadı: ")) << path.error();
  EXPECT_NE(path.error().find("(os error "), std::string::npos) << path.error();
}

TEST_F(ConfigPathTest, FolderThatIsNotUnicodeIsUsedButItsDatabaseCannotBeOpened) {
  // The folder is taken as it is; SQLite takes its file name as UTF-8 text, so the settings
  // read fails with a text and the loop's read falls back to the defaults.
  const auto folder = not_unicode_folder(tmp.path(), "ayar");
  env.set("LUMBEX_CONFIG_DIR", std::nullopt);
  set_native_env("LUMBEX_CONFIG_DIR", folder);
  auto path = resolve_config_path(files);
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(path->native(), (folder / "config.json").native());
  EXPECT_EQ(path_to_strict_utf8(*path), std::nullopt);

  const auto read = read_settings_locked(*path, files);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "Deroro SQLite açılamadı: veritabanı yolu UTF-8 metne çevrilemiyor");
  EXPECT_EQ(store.load_or_default(), default_settings());
  EXPECT_EQ(names_in(tmp.path() / "ayar"), std::vector<std::string>{"config.lock"});
}

TEST_F(ConfigPathTest, AppdataThatIsNotUnicodeCountsAsMissing) {
  env.set("LUMBEX_CONFIG_DIR", std::nullopt);
  env.set("APPDATA", std::nullopt);
  set_native_env("APPDATA", not_unicode_folder(tmp.path(), "Roaming"));
  auto path = resolve_config_path(files);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error(), "APPDATA environment variable bulunamadı");
  EXPECT_EQ(names_in(tmp.path() / "Roaming"), std::vector<std::string>{});
}

TEST(SettingsLock, LockFileIsMadeBesideConfigAndNeverWritten) {
  TempDir tmp;
  platform::RealFileSystem files;
  const auto config = tmp.path() / "yeni" / "config.json";
  {
    auto lock = lock_settings(config, files);
    ASSERT_TRUE(lock) << lock.error();
  }
  EXPECT_EQ(names_in(tmp.path() / "yeni"), std::vector<std::string>{"config.lock"});
  EXPECT_EQ(std::filesystem::file_size(tmp.path() / "yeni" / "config.lock"), 0u);
  // A lock file left by an earlier run is used as it is, content and all.
  write_file(tmp.path() / "yeni" / "config.lock", "eski");
  {
    auto lock = lock_settings(config, files);
    ASSERT_TRUE(lock) << lock.error();
  }
  EXPECT_EQ(read_file(tmp.path() / "yeni" / "config.lock"), "eski");
}

TEST(SettingsLock, UnopenableLockFileGivesTheSystemText) {
  TempDir tmp;
  platform::RealFileSystem files;
  std::filesystem::create_directory(tmp.path() / "config.lock");
  auto lock = lock_settings(tmp.path() / "config.json", files);
  ASSERT_FALSE(lock);
  auto expected = files.open_or_create_file(tmp.path() / "config.lock");
  ASSERT_FALSE(expected);
  EXPECT_EQ(lock.error(), expected.error().message());
}

TEST(SettingsLock, SecondHandleOfTheSameProcessWaits) {
  TempDir tmp;
  platform::RealFileSystem files;
  const auto config = tmp.path() / "config.json";
  auto first = lock_settings(config, files);
  ASSERT_TRUE(first) << first.error();
  LockWaiter waiter(config);
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(waiter.acquired());
  { auto released = std::move(*first); }
  EXPECT_TRUE(waiter.join());
}

// Another process holds the lock, and this one is waiting for it on a thread.
class LockHeldByChild : public ::testing::Test {
protected:
  void SetUp() override {
    child = start_child_task("hold_lock", tmp.path());
    ASSERT_TRUE(wait_for_file(tmp.path() / "held"));
    waiter.emplace(tmp.path() / "config.json");
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(waiter->acquired());
  }
  TempDir tmp;
  std::unique_ptr<ChildProcess> child;
  std::optional<LockWaiter> waiter;
};

TEST_F(LockHeldByChild, WaiterGetsItAfterRelease) {
  write_file(tmp.path() / "release", "");
  EXPECT_EQ(child->wait(), 0);
  EXPECT_TRUE(waiter->join());
}

TEST_F(LockHeldByChild, WaiterGetsItWhenTheHolderIsKilled) {
  child->kill();
  child->wait();
  EXPECT_TRUE(waiter->join());
}

} // namespace
} // namespace lumbex::testing

namespace lumbex::testing {
namespace {

// A child started while the lock is held must not keep it alive after the holder lets go.
TEST(SettingsLock, ChildProcessesDoNotInheritTheLock) {
  TempDir tmp;
  platform::RealFileSystem files;
  TempDir other;
  const auto config = tmp.path() / "config.json";
  auto lock = lock_settings(config, files);
  ASSERT_TRUE(lock) << lock.error();
  auto child = start_child_task("hold_lock", other.path());
  ASSERT_TRUE(wait_for_file(other.path() / "held"));
  { auto released = std::move(*lock); }
  LockWaiter waiter(config);
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!waiter.acquired() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(waiter.acquired());
  write_file(other.path() / "release", "");
  EXPECT_EQ(child->wait(), 0);
}

} // namespace
} // namespace lumbex::testing
