// The settings backup against a real settings folder: the store's own files are never a
// target, whatever the spelling; the settings lock is held for the read of the database alone;
// the copy is made without a name (or, on a file system without unnamed files, in a private
// folder of the backup's own), and the very file checked takes the target's name, only where
// nothing stands; a failure at any step leaves nothing of the backup's behind while never
// touching what someone else put there, at the target, beside it or anywhere else.
#include "ayarlar/store.hpp"
#include "fakes/fake_diagnostics.hpp"
#include "fakes/faulty_file_system.hpp"
#include "platform/path_syntax.hpp"
#include "store_file_names.hpp"
#include "support/lock_probe.hpp"
#include "support/os_error_codes.hpp"
#include "support/scratch_profile.hpp"
#include "support/special_files.hpp"
#include "support/test_paths.hpp"
#include "text/path_utf8.hpp"
#include "yonetim/yonetim_yedek.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace lumbex::testing {
namespace {

using platform::PathSyntax;

const std::string not_new = "Yedek yolu mutlak ve yeni olmalı.";

TEST(BackupTarget, TheStoreNamesEveryFileItKeepsOrMayMake) {
  const TempDir tmp;
  std::vector<std::string> named;
  for (const auto& file : settings_store_files(tmp.path() / "config.json")) {
    EXPECT_EQ(file.parent_path(), tmp.path());
    named.push_back(path_to_utf8(file.filename()));
  }
  EXPECT_EQ(named, store_file_names);
}

// What stands under a name, told so that any change to it shows: the kind of entry and its
// content (a file's bytes, a link's target, a folder's names).
std::string snapshot(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (error) return "missing";
  switch (status.type()) {
  case std::filesystem::file_type::not_found:
    return "missing";
  case std::filesystem::file_type::symlink:
    return "link to " + path_to_utf8(std::filesystem::read_symlink(path, error));
  case std::filesystem::file_type::regular:
    return "file " + read_file(path).value_or("(unreadable)");
  case std::filesystem::file_type::directory: {
    std::string out = "folder";
    for (const auto& name : names_in(path))
      out += " " + name;
    return out;
  }
  case std::filesystem::file_type::fifo:
    return "fifo";
  default:
    return "other";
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
  std::filesystem::path lock_file() const { return folder() / "config.lock"; }
  static char separator() { return platform::native_path_syntax() == PathSyntax::windows ? '\\' : '/'; }

  // The settings folder holds what it held, and the settings still read.
  void expect_store_untouched(const std::string& where) {
    EXPECT_EQ(names_in(folder()), before) << where;
    auto read = read_settings_locked(folder() / "config.json", files);
    EXPECT_TRUE(read) << where << ": " << (read ? "" : read.error());
  }

  // The copy is a sound database with the stored row. Its bytes are read and opened in memory,
  // so that nothing beside it is taken for its journal.
  static void expect_backup_of_store(const std::string& target) {
    auto bytes = read_file(path_from_utf8(target));
    ASSERT_TRUE(bytes) << target;
    auto copy = SqliteConnection::open_image(*bytes);
    ASSERT_TRUE(copy) << copy.error().message;
    EXPECT_EQ(run_quick_check(*copy), "ok");
    auto row = copy->prepare("SELECT count(*) FROM ayarlar");
    ASSERT_TRUE(row) << row.error().message;
    EXPECT_EQ(row->first_row([](SqliteStatement& r) { return r.column_int(0); }), 1);
  }

  // The backup run with a bound on its time: it must never wait on what someone else put in
  // its way. A FIFO's waiting reader is let go so the test can end.
  OperationOutcome run_bounded(const std::filesystem::path& target, platform::FileSystem& fs,
                               const std::vector<std::filesystem::path>& fifos = {}) {
    auto running =
        std::async(std::launch::async, [&] { return backup_settings_to(store, text_of(target), fs, diagnostics); });
    if (running.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the backup waited on what was planted";
      for (const auto& fifo : fifos)
        release_fifo_reader(fifo);
    }
    return running.get();
  }

  TempDir tmp;
  EnvOverride env;
  std::vector<std::string> before;
  platform::RealFileSystem files;
  FolderSettingsStore store{files};
  FakeDiagnostics diagnostics;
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
      dir + sep + "yedek.db" + sep + "..",
  };
  if (platform::native_path_syntax() == PathSyntax::windows) {
    targets.insert(targets.end(),
                   {dir + "\\CONFIG.JSON", dir + "\\Zizodu.DB-WAL", dir + "/zizodu.db-journal", dir + "\\config.json.",
                    dir + "\\config.lock:yedek", dir + "\\NUL", dir + "\\yedek.db/"});
  }
  for (const auto& target : targets) {
    auto result = backup_settings_to(store, target, files, diagnostics);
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
    auto result = backup_settings_to(store, target, files, diagnostics);
    ASSERT_TRUE(result) << target << ": " << result.error();
    EXPECT_EQ(*result, json::Value::object({{"yedek_yolu", target}}));
    expect_backup_of_store(target);
  }
  auto expected = before;
  expected.insert(expected.end(), names.begin(), names.end());
  std::ranges::sort(expected);
  EXPECT_EQ(names_in(folder()), expected);
  auto read = read_settings_locked(folder() / "config.json", files);
  EXPECT_TRUE(read) << (read ? "" : read.error());
}

TEST_F(Backup, TheFolderReachedThroughALinkIsStillTheStore) {
  // The name check sees another folder; the folder opened turns out to be the settings folder,
  // and nothing is made in it.
  std::error_code error;
  std::filesystem::create_directory_symlink(folder(), tmp.path() / "diger", error);
  if (error) GTEST_SKIP() << "no folder links here: " << error.message();
  for (const char* name : {"config.json", "zizodu.db-journal", "zizodu.db.new"}) {
    const std::string target = text_of(tmp.path() / "diger" / name);
    auto result = backup_settings_to(store, target, files, diagnostics);
    ASSERT_FALSE(result) << target;
    EXPECT_EQ(result.error(), not_new) << target;
    expect_store_untouched(target);
  }
}

TEST_F(Backup, WhatExistsUnderTheTargetIsRefusedAndLeftAsItIs) {
  write_file(tmp.path() / "bos.db", "");
  std::filesystem::create_directory(tmp.path() / "klasor.db");
  std::vector<std::filesystem::path> targets = {tmp.path() / "bos.db", tmp.path() / "klasor.db"};
  std::error_code error;
  std::filesystem::create_symlink(tmp.path() / "hic-yok.db", tmp.path() / "sarkan.db", error);
  if (!error) targets.push_back(tmp.path() / "sarkan.db");
  const auto listing = names_in(tmp.path());
  for (const auto& target : targets) {
    const auto was = snapshot(target);
    auto result = backup_settings_to(store, text_of(target), files, diagnostics);
    ASSERT_FALSE(result) << text_of(target);
    EXPECT_EQ(result.error(), not_new);
    EXPECT_EQ(snapshot(target), was);
  }
  EXPECT_EQ(names_in(tmp.path()), listing);
  expect_store_untouched("existing targets");
}

// The ways the copy takes the target's name: linked from a file without a name, or moved from a
// stand-in where files without a name cannot be made, or where the volume has no hard links.
enum class Way { link, no_unnamed_files, no_links };

void take(Way way, FaultyFileSystem& fs) {
  if (way == Way::no_unnamed_files) fs.no_unnamed_files();
  if (way == Way::no_links) fs.no_links();
}

TEST_F(Backup, TheSettingsLockIsFreeAtEveryStepOnTheTargetsSide) {
  int round = 0;
  for (Way way : {Way::link, Way::no_unnamed_files, Way::no_links}) {
    FaultyFileSystem fs;
    take(way, fs);
    std::vector<std::string> held_at;
    auto probe = [&](const char* step) {
      if (!lock_is_free(lock_file())) held_at.emplace_back(step);
    };
    bool made = false;
    fs.after_create_stand_in([&](const std::filesystem::path&) {
      made = true;
      probe("stand-in made");
    });
    fs.before_create([&](const std::filesystem::path&) { probe("copy created"); });
    fs.before_name([&](const std::filesystem::path&) { probe("copy named"); });
    const auto target = tmp.path() / ("yedek" + std::to_string(++round) + ".db");
    auto result = backup_settings_to(store, text_of(target), fs, diagnostics);
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(held_at.empty()) << "held when: " << held_at.front();
    EXPECT_EQ(made, way != Way::link);
    EXPECT_TRUE(lock_is_free(lock_file()));
  }
}

// Until it is checked, the copy has no name that another process could reach: on Linux none at
// all; on Windows a stand-in name that nobody else can open, rename or delete, which goes with
// the handle.
TEST_F(Backup, TheCopyHasNoNameAnyoneCanReachUntilItIsChecked) {
  FaultyFileSystem fs;
  std::vector<std::string> at_the_name;
  std::vector<std::string> reached;
  fs.before_name([&](const std::filesystem::path& to) {
    EXPECT_EQ(to, tmp.path() / "yedek.db");
    at_the_name = names_in(tmp.path());
    for (const auto& name : at_the_name) {
      if (name == "ayar") continue;
      const auto path = tmp.path() / name;
      std::error_code error;
      if (read_file(path)) reached.push_back("read " + name);
      std::filesystem::rename(path, tmp.path() / "kacirilan", error);
      if (!error) reached.push_back("renamed " + name);
      if (std::filesystem::remove(path, error)) reached.push_back("removed " + name);
    }
  });
  const auto target = tmp.path() / "yedek.db";
  auto result = backup_settings_to(store, text_of(target), fs, diagnostics);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, json::Value::object({{"yedek_yolu", text_of(target)}}));
  EXPECT_TRUE(reached.empty()) << reached.front();
  if (platform::native_path_syntax() == PathSyntax::posix) {
    EXPECT_EQ(at_the_name, std::vector<std::string>{"ayar"});
  } else {
    EXPECT_EQ(at_the_name.size(), 2u);
  }
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"ayar", "yedek.db"}));
  expect_backup_of_store(text_of(target));
  expect_store_untouched("backup made");
}

// Where the copy cannot be linked to the target's name (no files without a name, no hard links
// on the volume, or a link refused when it is made), it is written under a stand-in that nobody
// else can take from it, and moved to the name: on Linux a file in a private folder that only
// the user can enter, on Windows a file in the target's folder that nobody else can open, rename
// or delete. Nothing of the stand-in stays.
TEST_F(Backup, WithoutLinksTheCopyIsMovedFromAStandInThatDoesNotStay) {
  struct Case {
    const char* name;
    std::function<void(FaultyFileSystem&)> arrange;
  };
  const Case cases[] = {
      {"no files without a name", [](FaultyFileSystem& fs) { fs.no_unnamed_files(); }},
      {"no hard links", [](FaultyFileSystem& fs) { fs.no_links(); }},
      {"a link refused", [](FaultyFileSystem&) {}},
  };
  int round = 0;
  for (const auto& c : cases) {
    const bool refused = std::string_view(c.name) == "a link refused";
    FaultyFileSystem fs(refused ? FaultyFileSystem::Step::name_file : FaultyFileSystem::Step::none);
    c.arrange(fs);
    std::filesystem::path made;
    std::vector<std::string> inside;
    std::vector<std::string> reached;
    fs.after_create_stand_in([&](const std::filesystem::path& path) {
      made = path;
      EXPECT_EQ(path.parent_path(), tmp.path()) << c.name;
      if (platform::native_path_syntax() == PathSyntax::posix) {
        // Only the user can enter it.
        EXPECT_TRUE(std::filesystem::is_directory(path)) << c.name;
        EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms::owner_all) << c.name;
      }
    });
    fs.before_name([&](const std::filesystem::path&) {
      if (made.empty()) return;
      if (platform::native_path_syntax() == PathSyntax::posix) {
        inside = names_in(made);
        return;
      }
      // On Windows the stand-in is held without sharing.
      std::error_code error;
      if (read_file(made)) reached.push_back("read");
      std::filesystem::rename(made, tmp.path() / "kacirilan", error);
      if (!error) reached.push_back("renamed");
      if (std::filesystem::remove(made, error)) reached.push_back("removed");
    });
    const std::string target_name = "yedek" + std::to_string(++round) + ".db";
    const auto target = tmp.path() / target_name;
    auto result = backup_settings_to(store, text_of(target), fs, diagnostics);
    ASSERT_TRUE(result) << c.name << ": " << result.error();
    EXPECT_EQ(*result, json::Value::object({{"yedek_yolu", text_of(target)}}));
    ASSERT_FALSE(made.empty()) << c.name;
    EXPECT_TRUE(reached.empty()) << c.name << ": " << reached.front();
    if (platform::native_path_syntax() == PathSyntax::posix) {
      // Only the copy itself was ever in the private folder: SQLite made no journal anywhere.
      EXPECT_EQ(inside, std::vector<std::string>{path_to_utf8(made.filename())}) << c.name;
    }
    EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"ayar", target_name})) << c.name;
    expect_backup_of_store(text_of(target));
    std::filesystem::remove(target);
  }
  expect_store_untouched("backups made");
}

// What someone else puts under a name.
enum class Planted { file, link_to_victim, dangling_link, hard_link_to_victim, fifo, folder };

// Puts it there; false when this platform cannot.
bool plant(Planted planted, const std::filesystem::path& at, const std::filesystem::path& victim) {
  std::error_code error;
  switch (planted) {
  case Planted::file:
    write_file(at, "baskasinin dosyasi");
    return true;
  case Planted::link_to_victim:
    std::filesystem::create_symlink(victim, at, error);
    return !error;
  case Planted::dangling_link:
    std::filesystem::create_symlink(at.parent_path() / "hic-yok", at, error);
    return !error;
  case Planted::hard_link_to_victim:
    std::filesystem::create_hard_link(victim, at, error);
    return !error;
  case Planted::fifo:
    return make_fifo(at);
  case Planted::folder:
    return std::filesystem::create_directory(at, error) && !error;
  }
  return false;
}

constexpr Planted every_planted[] = {Planted::file, Planted::link_to_victim,      Planted::dangling_link,
                                     Planted::fifo, Planted::hard_link_to_victim, Planted::folder};

const char* name_of(Planted planted) {
  switch (planted) {
  case Planted::file:
    return "file";
  case Planted::link_to_victim:
    return "link_to_victim";
  case Planted::dangling_link:
    return "dangling_link";
  case Planted::hard_link_to_victim:
    return "hard_link_to_victim";
  case Planted::fifo:
    return "fifo";
  case Planted::folder:
    return "folder";
  }
  return "";
}

struct PlantCase {
  Planted planted;
  // Already there when the backup starts, or put there right before the copy takes the name.
  bool at_the_final_step;
};

class BackupPlanted : public Backup, public ::testing::WithParamInterface<PlantCase> {
protected:
  std::filesystem::path target() const { return tmp.path() / "yedek.db"; }
  std::filesystem::path victim() const { return tmp.path() / "baskasinin.txt"; }
};

TEST_P(BackupPlanted, WhatTakesTheTargetsNameStaysAndTheBackupIsRefused) {
  const auto& c = GetParam();
  write_file(victim(), "baskasinin icerigi");
  FaultyFileSystem fs;
  bool planted = false;
  std::string was;
  auto act = [&] {
    planted = plant(c.planted, target(), victim());
    was = snapshot(target());
  };
  if (c.at_the_final_step) {
    fs.before_name([&](const std::filesystem::path&) { act(); });
  } else {
    act();
  }
  if (!c.at_the_final_step && !planted) GTEST_SKIP() << "cannot plant that here";
  auto result = run_bounded(target(), fs, {target()});
  if (!planted) GTEST_SKIP() << "cannot plant that here";
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), not_new);
  EXPECT_EQ(snapshot(target()), was);
  EXPECT_EQ(read_file(victim()), "baskasinin icerigi");
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"ayar", "baskasinin.txt", "yedek.db"}));
  expect_store_untouched(name_of(c.planted));
}

std::vector<PlantCase> plant_cases() {
  std::vector<PlantCase> out;
  for (bool final_step : {false, true}) {
    for (auto planted : every_planted)
      out.push_back({planted, final_step});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Planted, BackupPlanted, ::testing::ValuesIn(plant_cases()), [](const auto& test) {
  return std::string(name_of(test.param.planted)) + (test.param.at_the_final_step ? "_at_the_naming" : "_before");
});

class BackupBeside : public BackupPlanted {};

// The backup never opens, makes or deletes anything beside the target: what stands at its
// journal, log and index names stays as it is. Found there at the start, it makes the name
// not a new one (a later open of the backup would take it as the backup's own); put there
// while the backup runs, it is not looked at.
TEST_P(BackupBeside, WhatStandsAtTheSideFileNamesIsNeverTouched) {
  const auto& c = GetParam();
  write_file(victim(), "baskasinin icerigi");
  FaultyFileSystem fs;
  std::vector<std::string> was;
  bool planted = true;
  std::vector<std::filesystem::path> sides;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    auto side = target();
    side += suffix;
    sides.push_back(side);
  }
  auto act = [&] {
    for (const auto& side : sides) {
      planted = plant(c.planted, side, victim()) && planted;
      was.push_back(snapshot(side));
    }
  };
  if (c.at_the_final_step) {
    fs.before_name([&](const std::filesystem::path&) { act(); });
  } else {
    act();
  }
  auto result = run_bounded(target(), fs, sides);
  if (!planted) GTEST_SKIP() << "cannot plant that here";
  for (std::size_t i = 0; i < sides.size(); ++i)
    EXPECT_EQ(snapshot(sides[i]), was[i]) << text_of(sides[i]);
  EXPECT_EQ(read_file(victim()), "baskasinin icerigi");
  std::vector<std::string> listing = {"ayar", "baskasinin.txt", "yedek.db-journal", "yedek.db-shm", "yedek.db-wal"};
  if (c.at_the_final_step) {
    ASSERT_TRUE(result) << result.error();
    expect_backup_of_store(text_of(target()));
    listing.push_back("yedek.db");
  } else {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), not_new);
  }
  std::ranges::sort(listing);
  EXPECT_EQ(names_in(tmp.path()), listing);
  expect_store_untouched(name_of(c.planted));
}

INSTANTIATE_TEST_SUITE_P(Planted, BackupBeside, ::testing::ValuesIn(plant_cases()), [](const auto& test) {
  return std::string(name_of(test.param.planted)) + (test.param.at_the_final_step ? "_while_running" : "_before");
});

// A process of the same user swaps the checked copy in the private folder for something of its
// own between the check and the naming: what takes the target's name is the checked copy, or
// nothing, never what was put there. On Windows the held copy can be neither renamed nor
// removed.
TEST_F(Backup, ACopySwappedAfterItsCheckIsNeverWhatTakesTheName) {
  write_file(tmp.path() / "baskasinin.txt", "baskasinin icerigi");
  struct Case {
    const char* name;
    std::function<bool(const std::filesystem::path& copy)> swap;
  };
  const auto victim = tmp.path() / "baskasinin.txt";
  const Case cases[] = {
      {"renamed, a file in its place",
       [](const std::filesystem::path& copy) {
         std::error_code error;
         std::filesystem::rename(copy, copy.parent_path() / "kacirilan", error);
         if (error) return false;
         write_file(copy, "sahte");
         return true;
       }},
      {"removed, a file in its place",
       [](const std::filesystem::path& copy) {
         std::error_code error;
         if (!std::filesystem::remove(copy, error)) return false;
         write_file(copy, "sahte");
         return true;
       }},
      {"removed, a link in its place",
       [&](const std::filesystem::path& copy) {
         std::error_code error;
         if (!std::filesystem::remove(copy, error)) return false;
         std::filesystem::create_symlink(victim, copy, error);
         return !error;
       }},
      {"removed, a hard link in its place",
       [&](const std::filesystem::path& copy) {
         std::error_code error;
         if (!std::filesystem::remove(copy, error)) return false;
         std::filesystem::create_hard_link(victim, copy, error);
         return !error;
       }},
  };
  int round = 0;
  for (const auto& c : cases) {
    FaultyFileSystem fs;
    fs.no_unnamed_files();
    // The copy in its stand-in: in the private folder on Linux, the stand-in itself on Windows.
    std::filesystem::path copy;
    fs.after_create_stand_in([&](const std::filesystem::path& path) {
      copy = platform::native_path_syntax() == PathSyntax::posix ? path / path.filename() : path;
    });
    bool swapped = false;
    fs.before_name([&](const std::filesystem::path&) { swapped = c.swap(copy); });
    const auto target = tmp.path() / ("yedek" + std::to_string(++round) + ".db");
    auto result = backup_settings_to(store, text_of(target), fs, diagnostics);
    if (platform::native_path_syntax() == PathSyntax::windows) {
      EXPECT_FALSE(swapped) << c.name;
    }
    if (result) {
      expect_backup_of_store(text_of(target));
    } else {
      EXPECT_TRUE(result.error().starts_with("unable to open database: " + text_of(target) + ": ")) << result.error();
      EXPECT_FALSE(std::filesystem::exists(target)) << c.name;
    }
    EXPECT_EQ(read_file(victim), "baskasinin icerigi") << c.name;
  }
}

// Someone renames the target's folder after the check and puts a link to a folder of theirs
// under its name: the copy takes its name in the folder that was checked, or nowhere; their
// folder gets nothing.
TEST_F(Backup, ATargetFolderSwappedForALinkAfterTheCheckGetsNothing) {
  const auto folder = tmp.path() / "yedekler";
  const auto moved = tmp.path() / "kacirilan";
  const auto decoy = tmp.path() / "tuzak";
  std::filesystem::create_directory(folder);
  std::filesystem::create_directory(decoy);
  FaultyFileSystem fs;
  bool swapped = false;
  fs.before_name([&](const std::filesystem::path&) {
    std::error_code error;
    std::filesystem::rename(folder, moved, error);
    if (error) return;
    std::filesystem::create_directory_symlink(decoy, folder, error);
    swapped = !error;
  });
  const auto target = folder / "yedek.db";
  auto result = backup_settings_to(store, text_of(target), fs, diagnostics);
  if (!swapped) GTEST_SKIP() << "cannot swap the folder for a link here";
  EXPECT_TRUE(names_in(decoy).empty());
  if (result) {
    expect_backup_of_store(text_of(moved / "yedek.db"));
  } else {
    EXPECT_TRUE(result.error().starts_with("unable to open database: " + text_of(target) + ": ")) << result.error();
    EXPECT_TRUE(names_in(moved).empty());
  }
}

TEST_F(Backup, ARenamedPrivateFolderCannotSendTheCopyElsewhere) {
  // Someone renames the private folder and puts a link to a folder of theirs under its name:
  // the copy is still made in the folder made (which they cannot enter), and their folder and
  // link stay as they are. On Windows the held folder cannot even be renamed.
  const auto target = tmp.path() / "yedek.db";
  const auto decoy = tmp.path() / "tuzak";
  std::filesystem::create_directory(decoy);
  FaultyFileSystem fs;
  fs.no_unnamed_files();
  std::filesystem::path made;
  bool pinned = false;
  bool replaced = false;
  fs.after_create_stand_in([&](const std::filesystem::path& path) {
    made = path;
    std::error_code error;
    std::filesystem::rename(path, tmp.path() / "kacirilan", error);
    if (error) {
      pinned = true;
      return;
    }
    std::filesystem::create_directory_symlink(decoy, path, error);
    replaced = !error;
  });
  auto result = backup_settings_to(store, text_of(target), fs, diagnostics);
  ASSERT_TRUE(result) << result.error();
  expect_backup_of_store(text_of(target));
  EXPECT_TRUE(names_in(decoy).empty());
  if (pinned) {
    EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"ayar", "tuzak", "yedek.db"}));
    return;
  }
  ASSERT_TRUE(replaced);
  EXPECT_EQ(std::filesystem::read_symlink(made), decoy);
  // The renamed folder can no longer be told from a folder of someone else's: it stays, empty.
  EXPECT_TRUE(names_in(tmp.path() / "kacirilan").empty());
}

struct StepCase {
  const char* name;
  FaultyFileSystem::Step step;
  platform::OsError error;
  std::string reply;
};

TEST_F(Backup, AFailureAtAnyStepLeavesNothingBehind) {
  const auto target = tmp.path() / "yedek.db";
  const std::string cannot_open = "unable to open database: " + text_of(target);
  const platform::OsError denied{5};
  // A step that makes or names the copy adds the system's words.
  const std::string cannot_make = cannot_open + ": " + denied.message();
  using Step = FaultyFileSystem::Step;
  const StepCase cases[] = {
      {"open_folder", Step::open_folder, denied, cannot_open},
      {"entry_kind", Step::entry_kind, denied, not_new},
      {"create_unnamed", Step::create_unnamed, denied, cannot_make},
      {"create_stand_in", Step::create_stand_in, denied, cannot_make},
      {"write", Step::write, denied, "disk I/O error"},
      {"write_full", Step::write, code_where(&platform::OsError::disk_full), "database or disk is full"},
      {"write_nothing", Step::write_nothing, denied, "disk I/O error"},
      {"flush", Step::flush, denied, "disk I/O error"},
      {"read", Step::read, denied, "disk I/O error"},
      {"move_stand_in", Step::move_stand_in, denied, cannot_make},
  };
  // Each step with the copy linked from a file without a name, and again moved from a stand-in
  // on either ground.
  for (Way way : {Way::link, Way::no_unnamed_files, Way::no_links}) {
    for (const auto& c : cases) {
      if (way == Way::link ? c.step == Step::create_stand_in || c.step == Step::move_stand_in
                           : c.step == Step::create_unnamed && way == Way::no_links)
        continue;
      FaultyFileSystem fs(c.step, c.error);
      take(way, fs);
      auto result = backup_settings_to(store, text_of(target), fs, diagnostics);
      ASSERT_FALSE(result) << c.name;
      EXPECT_EQ(result.error(), c.reply) << c.name;
      EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"ayar"})) << c.name;
      EXPECT_EQ(diagnostics.lines, std::vector<std::string>{}) << c.name;
      expect_store_untouched(c.name);
    }
  }
}

TEST_F(Backup, ATargetThatCannotBeMadeIsToldInSqlitesWordsAndNothingIsMade) {
  write_file(tmp.path() / "dosya", "");
  std::vector<std::filesystem::path> targets = {tmp.path() / "yok" / "yedek.db", tmp.path() / "dosya" / "yedek.db"};
  // A FIFO in place of the target's folder is refused at once, never opened to wait.
  if (make_fifo(tmp.path() / "boru")) targets.push_back(tmp.path() / "boru" / "yedek.db");
  const auto listing = names_in(tmp.path());
  for (const auto& target : targets) {
    auto result = run_bounded(target, files, {tmp.path() / "boru"});
    ASSERT_FALSE(result) << text_of(target);
    EXPECT_EQ(result.error(), "unable to open database: " + text_of(target));
    EXPECT_EQ(names_in(tmp.path()), listing);
  }
}

} // namespace
} // namespace lumbex::testing
