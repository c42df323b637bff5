// The settings backup against a real settings folder: the store's own files are never a
// target, whatever the spelling; only a file the backup made itself is handed to SQLite; and a
// failure leaves nothing of its own behind while never touching what someone else put there.
#include "ayarlar/store.hpp"
#include "fakes/faulty_file_system.hpp"
#include "support/scratch_profile.hpp"
#include "support/special_files.hpp"
#include "support/test_paths.hpp"
#include "text/path_utf8.hpp"
#include "yonetim/yonetim_yedek.hpp"
#include "yonetim/backup_target.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace lumbex::testing {
namespace {

using platform::PathSyntax;

const std::string not_new = "Yedek yolu mutlak ve yeni olmalı.";

// The names of every file the settings store keeps or may make in its folder.
const std::vector<std::string> store_file_names = {"config.json",       "config.lock",           "zizodu.db",
                                                   "zizodu.db-journal", "zizodu.db-wal",         "zizodu.db-shm",
                                                   "zizodu.db.new",     "zizodu.db.new-journal", "zizodu.db.new-wal",
                                                   "zizodu.db.new-shm"};

std::vector<std::string> store_names(const std::string& folder, char separator) {
  std::vector<std::string> out;
  for (const auto& name : store_file_names)
    out.push_back(folder + separator + name);
  return out;
}

TEST(BackupTarget, TheStoreNamesEveryFileItKeepsOrMayMake) {
  const TempDir tmp;
  std::vector<std::string> named;
  for (const auto& file : settings_store_files(tmp.path() / "config.json")) {
    EXPECT_EQ(file.parent_path(), tmp.path());
    named.push_back(path_to_utf8(file.filename()));
  }
  EXPECT_EQ(named, store_file_names);
}

struct NameCase {
  std::string target;
  PathSyntax syntax;
  bool store_file;
};

TEST(BackupTarget, StoreFilesAreRecognisedAsThePlatformComparesNames) {
  const auto posix = store_names("/home/ali/.config/lumbex", '/');
  const auto windows = store_names("C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu", '\\');
  const auto share = store_names("\\\\sunucu\\ev\\Ali\\LumbexZizodu", '\\');
  const NameCase cases[] = {
      {"/home/ali/.config/lumbex/config.json", PathSyntax::posix, true},
      {"/home/ali/.config/lumbex/./zizodu.db-journal", PathSyntax::posix, true},
      {"/home/ali//.config///lumbex/zizodu.db-wal", PathSyntax::posix, true},
      {"/home/ali/.config/lumbex/yedekler/../config.lock", PathSyntax::posix, true},
      {"/home/ali/.config/x/y/../../lumbex/zizodu.db.new-shm", PathSyntax::posix, true},
      {"/../home/ali/.config/lumbex/zizodu.db", PathSyntax::posix, true},
      {"/home/ali/.config/lumbex/zizodu.db.new", PathSyntax::posix, true},
      // Outside Windows names differ by case, and a dot or a backslash belongs to the name.
      {"/home/ali/.config/lumbex/Config.json", PathSyntax::posix, false},
      {"/home/ali/.config/lumbex/config.json.", PathSyntax::posix, false},
      {"/home/ali/.config/lumbex\\config.json", PathSyntax::posix, false},
      {"/home/ali/.config/lumbex/zizodu.db.yedek", PathSyntax::posix, false},
      {"/home/ali/.config/lumbex/yedekler/config.json", PathSyntax::posix, false},
      {"/home/ali/.config/lumbex/zizodu.db-journal/..", PathSyntax::posix, false},

      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\config.json", PathSyntax::windows, true},
      {"c:/users/ali/appdata/roaming/lumbexzizodu/CONFIG.JSON", PathSyntax::windows, true},
      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\ZIZODU.DB-Journal", PathSyntax::windows, true},
      {"C:\\Users\\Ali\\\\AppData\\.\\Roaming\\LumbexZizodu\\\\zizodu.db", PathSyntax::windows, true},
      {"C:\\Users\\Ali\\AppData\\Local\\..\\Roaming\\LumbexZizodu\\Config.Lock", PathSyntax::windows, true},
      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu.\\zizodu.db-wal", PathSyntax::windows, true},
      {"C:/Users/Ali/AppData/Roaming/LumbexZizodu/zizodu.db.NEW-shm", PathSyntax::windows, true},
      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\config.json. .", PathSyntax::windows, true},
      {"D:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\config.json", PathSyntax::windows, false},
      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\yedek.db", PathSyntax::windows, false},
      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\config.json.yedek", PathSyntax::windows, false},
      {"C:\\Users\\Ali\\AppData\\Roaming\\LumbexZizodu\\zizodu.db-journal2", PathSyntax::windows, false},
      {"//SUNUCU/EV/ali/lumbexzizodu/zizodu.db", PathSyntax::windows, true},
      {"\\\\sunucu\\ev\\\\Ali\\LumbexZizodu\\config.json", PathSyntax::windows, true},
      {"\\\\sunucu\\ev2\\Ali\\LumbexZizodu\\zizodu.db", PathSyntax::windows, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> files = posix;
    if (c.syntax == PathSyntax::windows) {
      files = windows;
      files.insert(files.end(), share.begin(), share.end());
    }
    EXPECT_EQ(names_any_of(c.target, files, c.syntax), c.store_file)
        << c.target << (c.syntax == PathSyntax::windows ? " (windows)" : " (posix)");
  }
}

// A settings folder with its store made, which is the process's LUMBEX_CONFIG_DIR.
class Backup : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(folder());
    env.set("LUMBEX_CONFIG_DIR", text_of(folder()));
    ASSERT_TRUE(read_settings_locked(folder() / "config.json", files));
    before = names_in(folder());
  }

  std::filesystem::path folder() const { return tmp.path() / "ayar"; }
  std::string folder_text() const { return text_of(folder()); }
  static char separator() { return platform::native_path_syntax() == PathSyntax::windows ? '\\' : '/'; }

  // The settings folder holds what it held, and the settings still read.
  void expect_store_untouched(const std::string& where) {
    EXPECT_EQ(names_in(folder()), before) << where;
    auto read = read_settings_locked(folder() / "config.json", files);
    EXPECT_TRUE(read) << where << ": " << (read ? "" : read.error());
  }

  // The copy opens as a sound database with the stored row.
  static void expect_backup_of_store(const std::string& target) {
    sqlite3* copy = nullptr;
    ASSERT_EQ(sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << target;
    sqlite3_stmt* row = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(copy, "SELECT count(*) FROM ayarlar", -1, &row, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(row), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(row, 0), 1);
    sqlite3_finalize(row);
    sqlite3_close(copy);
  }

  TempDir tmp;
  EnvOverride env;
  std::vector<std::string> before;
  platform::RealFileSystem files;
  FolderSettingsStore store{files};
};

TEST_F(Backup, NoFileOfTheStoreIsATargetHoweverItIsSpelt) {
  const std::string dir = folder_text();
  const char sep = separator();
  std::vector<std::string> targets = {
      dir + sep + "config.json",
      dir + sep + "zizodu.db-journal",
      dir + sep + "zizodu.db",
      dir + sep + "config.lock",
      dir + sep + "." + sep + "zizodu.db-wal",
      dir + sep + sep + "zizodu.db.new",
      dir + sep + "yok" + sep + ".." + sep + "zizodu.db.new-journal",
      dir + sep + "zizodu.db-shm",
      dir + sep + "zizodu.db.new-wal" + sep + sep + "." + sep + ".." + sep + "zizodu.db.new-shm",
      // A folder's name, an alternate data stream or a device is no new file either.
      dir + sep + "yedek.db" + sep,
  };
  if (platform::native_path_syntax() == PathSyntax::windows) {
    targets.insert(targets.end(),
                   {dir + "\\CONFIG.JSON", dir + "\\Zizodu.DB-WAL", dir + "/zizodu.db-journal", dir + "\\config.json.",
                    dir + "\\config.lock:yedek", dir + "\\NUL", dir + "\\yedek.db/"});
  }
  for (const auto& target : targets) {
    auto result = backup_settings_to(store, target, files);
    ASSERT_FALSE(result) << target;
    EXPECT_EQ(result.error(), not_new) << target;
    expect_store_untouched(target);
  }
}

TEST_F(Backup, OtherFilesInTheSettingsFolderAreAllowed) {
  std::vector<std::string> names = {"yedek.db", "zizodu.db.yedek", "config.json.yedek", "zizodu-journal"};
  // Outside Windows a name in other letters is another file.
  if (platform::native_path_syntax() == PathSyntax::posix) names.push_back("Config.json");
  for (const auto& name : names) {
    const std::string target = folder_text() + separator() + name;
    auto result = backup_settings_to(store, target, files);
    ASSERT_TRUE(result) << target << ": " << result.error();
    EXPECT_EQ(*result, json::Value::object({{"yedek_yolu", target}}));
    expect_backup_of_store(target);
  }
  auto read = read_settings_locked(folder() / "config.json", files);
  EXPECT_TRUE(read) << (read ? "" : read.error());
}

TEST_F(Backup, TheFolderReachedThroughALinkIsStillTheStore) {
  // The name check sees another folder; the file made there turns out to be config.json.
  std::error_code error;
  std::filesystem::create_directory_symlink(folder(), tmp.path() / "diger", error);
  if (error) GTEST_SKIP() << "no folder links here: " << error.message();
  for (const char* name : {"config.json", "zizodu.db-journal"}) {
    const std::string target = text_of(tmp.path() / "diger" / name);
    auto result = backup_settings_to(store, target, files);
    ASSERT_FALSE(result) << target;
    EXPECT_EQ(result.error(), not_new) << target;
    expect_store_untouched(target);
  }
}

// What stands at the target when the backup comes to make it.
enum class Planted { link_to_empty_file, fifo, empty_file };

struct RaceCase {
  const char* name;
  Planted planted;
  // Planted between the check and the creation, or in place of the file made.
  bool after_creation;
};

void PrintTo(const RaceCase& c, std::ostream* out) {
  *out << c.name;
}

class BackupRace : public Backup, public ::testing::WithParamInterface<RaceCase> {};

// Puts something of someone else's under the name; false when this platform cannot.
bool plant(Planted planted, const std::filesystem::path& at, const std::filesystem::path& victim) {
  std::error_code error;
  switch (planted) {
  case Planted::link_to_empty_file:
    std::filesystem::create_symlink(victim, at, error);
    return !error;
  case Planted::fifo:
    return make_fifo(at);
  case Planted::empty_file:
    write_file(at, "");
    return true;
  }
  return false;
}

TEST_P(BackupRace, WhatTheBackupDidNotMakeIsNeverWrittenOpenedOrRemoved) {
  const auto& c = GetParam();
  const auto target = tmp.path() / "yedek.db";
  const auto victim = tmp.path() / "baskasinin.txt";
  write_file(victim, "");
  bool planted = false;
  bool pinned = false;
  FaultyFileSystem fs;
  auto act = [&](const std::filesystem::path& path) {
    if (c.after_creation) {
      std::error_code error;
      // Windows keeps the name of a file held open this way: nobody can take it away.
      if (!std::filesystem::remove(path, error) || error) {
        pinned = true;
        return;
      }
    }
    planted = plant(c.planted, path, victim);
  };
  if (c.after_creation) {
    fs.after_create(act);
  } else {
    fs.before_create(act);
  }

  auto running = std::async(std::launch::async, [&] { return backup_settings_to(store, text_of(target), fs); });
  if (running.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    release_fifo_reader(target);
    FAIL() << "the backup waited on what was planted at its target";
  }
  auto result = running.get();
  if (pinned) {
    ASSERT_TRUE(result) << result.error();
    expect_backup_of_store(text_of(target));
    return;
  }
  if (!planted) GTEST_SKIP() << "cannot plant that here";
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), not_new);
  EXPECT_EQ(read_file(victim), "");
  std::error_code error;
  EXPECT_TRUE(std::filesystem::symlink_status(target, error).type() != std::filesystem::file_type::not_found);
  if (c.planted == Planted::empty_file) {
    EXPECT_EQ(read_file(target), "");
  }
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"ayar", "baskasinin.txt", "yedek.db"}));
  expect_store_untouched(c.name);
}

INSTANTIATE_TEST_SUITE_P(Planted, BackupRace,
                         ::testing::Values(RaceCase{"link_before_creation", Planted::link_to_empty_file, false},
                                           RaceCase{"fifo_before_creation", Planted::fifo, false},
                                           RaceCase{"file_before_creation", Planted::empty_file, false},
                                           RaceCase{"link_in_place_of_the_made_file", Planted::link_to_empty_file,
                                                    true},
                                           RaceCase{"fifo_in_place_of_the_made_file", Planted::fifo, true},
                                           RaceCase{"file_in_place_of_the_made_file", Planted::empty_file, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Backup, AFailureAfterTheFileWasMadeLeavesNothingBehind) {
  const auto target = tmp.path() / "yedek.db";
  FaultyFileSystem fs;
  // Someone writes into the new file before SQLite comes: VACUUM INTO refuses to write over it.
  fs.after_create([](const std::filesystem::path& path) {
    std::ofstream(path, std::ios::binary | std::ios::app) << "bu bir veritabanı değil";
  });
  auto result = backup_settings_to(store, text_of(target), fs);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "file is not a database");
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"ayar"}));
  expect_store_untouched("VACUUM INTO failed");
}

TEST_F(Backup, ATargetThatCannotBeMadeIsToldInSqlitesWordsAndNothingIsMade) {
  struct Case {
    std::filesystem::path target;
    FaultyFileSystem::Step step;
  };
  const Case cases[] = {
      {tmp.path() / "yok" / "yedek.db", FaultyFileSystem::Step::none},
      {tmp.path() / "yedek.db", FaultyFileSystem::Step::create},
  };
  for (const auto& c : cases) {
    FaultyFileSystem fs(c.step, platform::OsError{5});
    auto result = backup_settings_to(store, text_of(c.target), fs);
    ASSERT_FALSE(result) << text_of(c.target);
    EXPECT_EQ(result.error(), "unable to open database: " + text_of(c.target));
    EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"ayar"}));
  }
}

TEST_F(Backup, SideFilesOfSqliteBesideTheTargetAreSomeoneElsesAndStay) {
  // SQLite would delete a journal or a log it finds beside a new, empty database.
  for (const char* side : {"-journal", "-wal", "-shm"}) {
    const auto target = tmp.path() / "yedek.db";
    auto side_file = target;
    side_file += side;
    write_file(side_file, "kullanicinin dosyasi");
    auto result = backup_settings_to(store, text_of(target), files);
    ASSERT_FALSE(result) << side;
    EXPECT_EQ(result.error(), not_new);
    EXPECT_EQ(read_file(side_file), "kullanicinin dosyasi");
    EXPECT_FALSE(std::filesystem::exists(target));
    std::filesystem::remove(side_file);
  }
}

} // namespace
} // namespace lumbex::testing
