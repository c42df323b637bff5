// The steps of the settings backup on fakes: the database is read first (under the settings
// lock, before any step on the target's side); then, in the target's folder as it was opened,
// the name checks, the copy made without a name (or, where the file system cannot, in a private
// folder), written, read back and checked, and that open file given the target's name;
// whatever fails, what was made goes and nothing else is touched.
#include "ayarlar/settings_db.hpp"
#include "fakes/fake_settings_store.hpp"
#include "fakes/memory_file_system.hpp"
#include "platform/path_syntax.hpp"
#include "text/path_utf8.hpp"
#include "yonetim/yonetim_yedek.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumbex::testing {
namespace {

const std::string not_new = "Yedek yolu mutlak ve yeni olmalı.";
const std::string record = R"({"debug_mode":false})";

bool on_windows() {
  return platform::native_path_syntax() == platform::PathSyntax::windows;
}

// An absolute path of this platform from "/"-separated components under the root.
std::string absolute(const std::string& below_root) {
  if (!on_windows()) return "/" + below_root;
  std::string out = "C:\\" + below_root;
  std::ranges::replace(out, '/', '\\');
  return out;
}

std::string text(const std::filesystem::path& path) {
  return path_to_utf8(path);
}

struct FailureCase;

class BackupSteps : public ::testing::Test {
protected:
  void SetUp() override {
    store.database_record = record;
    store.path = path_from_utf8(absolute("ayar/config.json"));
    fs.folders = {path_from_utf8(absolute("ayar")), folder()};
  }

  std::filesystem::path folder() const { return path_from_utf8(absolute("yedekler")); }
  std::string target() const { return absolute("yedekler/yedek.db"); }
  std::filesystem::path target_path() const { return path_from_utf8(target()); }
  std::filesystem::path private_folder(int drawn = 1) const { return folder() / (".tmp" + std::to_string(drawn)); }

  OperationOutcome backup() { return backup_settings_to(store, target(), fs); }
  void expect_failure(MemoryFileSystem& failing, const FailureCase& c, std::vector<std::string> expected);

  // The steps up to and with the creation of the copy without a name.
  std::vector<std::string> steps_to_the_copy() const {
    return {"open_folder " + text(folder()),     "open_folder " + absolute("ayar"),
            "entry_kind " + text(target_path()), "entry_kind " + target() + "-journal",
            "entry_kind " + target() + "-wal",   "entry_kind " + target() + "-shm",
            "create_unnamed " + text(folder())};
  }

  // The same on a file system without unnamed files: the copy is made in the first private
  // folder.
  std::vector<std::string> steps_to_the_copy_in_a_private_folder() const {
    auto steps = steps_to_the_copy();
    steps.insert(steps.end(),
                 {"make_folder " + text(private_folder()), "create " + text(private_folder() / "yedek.db")});
    return steps;
  }

  // A file system of the same folders without unnamed files.
  MemoryFileSystem without_unnamed_files() const {
    MemoryFileSystem out;
    out.folders = fs.folders;
    out.failing = MemoryFileSystem::Step::create_unnamed;
    out.error = MemoryFileSystem::unsupported_error();
    return out;
  }

  // The file system as it was before the backup.
  void expect_nothing_left() {
    EXPECT_EQ(fs.folders, (std::set<std::filesystem::path>{path_from_utf8(absolute("ayar")), folder()}));
    EXPECT_TRUE(fs.files.empty());
  }

  FakeSettingsStore store;
  MemoryFileSystem fs;
};

TEST_F(BackupSteps, TheDatabaseIsReadFirstAndTheCopyTakesTheTargetsNameLast) {
  std::vector<std::size_t> locks_at_each_step;
  fs.observe = [&](const std::string&) { locks_at_each_step.push_back(store.locks); };
  auto result = backup();
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, json::Value::object({{"yedek_yolu", target()}}));

  auto expected = steps_to_the_copy();
  const auto copy = fs.files[target_path()];
  expected.insert(expected.end(), {"write " + std::to_string(copy.size()), "flush", "read", "name " + target()});
  EXPECT_EQ(fs.calls, expected);
  // The database was read, once, before the first step on the target's side.
  EXPECT_EQ(store.locks, 1u);
  EXPECT_EQ(store.database_opens, 1u);
  EXPECT_EQ(locks_at_each_step, std::vector<std::size_t>(fs.calls.size(), 1u));

  // Only the backup is left, a database holding the stored row.
  EXPECT_EQ(fs.folders, (std::set<std::filesystem::path>{path_from_utf8(absolute("ayar")), folder()}));
  ASSERT_EQ(fs.files.size(), 1u);
  auto opened = SqliteConnection::open_image(copy);
  ASSERT_TRUE(opened) << opened.error().message;
  EXPECT_EQ(run_quick_check(*opened), "ok");
  auto row = opened->prepare("SELECT veri FROM ayarlar WHERE id=1");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->first_row([](SqliteStatement& r) { return r.column_blob(0); }), record);
}

TEST_F(BackupSteps, StoreFailuresComeBeforeAnythingOnTheTargetsSide) {
  struct Case {
    const char* name;
    std::string target;
    std::function<void(FakeSettingsStore&)> arrange;
    std::string reply;
  };
  const Case cases[] = {
      {"no settings folder", target(),
       [](FakeSettingsStore& s) { s.path = std::unexpected(std::string("APPDATA environment variable bulunamadı")); },
       "APPDATA environment variable bulunamadı"},
      {"lock", "göreli.db", [](FakeSettingsStore& s) { s.lock_failure = "Ayar kilidi alınamadı: deneme"; },
       "Ayar kilidi alınamadı: deneme"},
      {"database", "göreli.db", [](FakeSettingsStore& s) { s.database_record.reset(); },
       "Deroro SQLite açılamadı: fake"},
  };
  for (const auto& c : cases) {
    FakeSettingsStore failing;
    failing.database_record = record;
    c.arrange(failing);
    fs.calls.clear();
    auto result = backup_settings_to(failing, c.target, fs);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), c.reply) << c.name;
    EXPECT_TRUE(fs.calls.empty()) << c.name;
  }
}

TEST_F(BackupSteps, WithoutUnnamedFilesTheCopyIsMadeInAPrivateFolderThatGoes) {
  auto private_fs = without_unnamed_files();
  auto result = backup_settings_to(store, target(), private_fs);
  ASSERT_TRUE(result) << result.error();
  auto expected = steps_to_the_copy_in_a_private_folder();
  const auto copy = private_fs.files[target_path()];
  const std::string copy_file = text(private_folder() / "yedek.db");
  expected.insert(expected.end(), {"write " + std::to_string(copy.size()), "flush", "read", "name " + target(),
                                   "remove_file " + copy_file, "remove_folder " + text(private_folder())});
  EXPECT_EQ(private_fs.calls, expected);
  EXPECT_EQ(private_fs.folders, fs.folders);
  EXPECT_EQ(private_fs.files.size(), 1u);
  auto opened = SqliteConnection::open_image(copy);
  ASSERT_TRUE(opened) << opened.error().message;
  EXPECT_EQ(run_quick_check(*opened), "ok");
}

struct FailureCase {
  const char* name;
  MemoryFileSystem::Step step;
  // The reply; "cannot open" stands for SQLite's words for a target it cannot open.
  std::string reply;
  // How many calls of the steps up to the copy run, and the calls after them.
  std::size_t steps_run;
  std::vector<std::string> then;
};

// Runs the backup over `failing` and checks that it answers the case's reply after the case's
// calls, with every folder as it was and no file left.
void BackupSteps::expect_failure(MemoryFileSystem& failing, const FailureCase& c, std::vector<std::string> expected) {
  auto result = backup_settings_to(store, target(), failing);
  ASSERT_FALSE(result) << c.name;
  EXPECT_EQ(result.error(), c.reply) << c.name;
  expected.resize(c.steps_run);
  expected.insert(expected.end(), c.then.begin(), c.then.end());
  auto calls = failing.calls;
  for (auto& call : calls) {
    if (call.starts_with("write ")) call = "write *";
  }
  EXPECT_EQ(calls, expected) << c.name;
  EXPECT_EQ(failing.folders, fs.folders) << c.name;
  EXPECT_TRUE(failing.files.empty()) << c.name;
}

TEST_F(BackupSteps, AFailingStepEndsItAndWhatWasMadeGoes) {
  const std::string cannot_open = "unable to open database: " + target();
  const std::string name = "name " + target();
  const FailureCase cases[] = {
      {"open_folder", MemoryFileSystem::Step::open_folder, cannot_open, 1, {}},
      {"entry_kind", MemoryFileSystem::Step::entry_kind, not_new, 3, {}},
      {"create_unnamed", MemoryFileSystem::Step::create_unnamed, cannot_open, 7, {}},
      {"write", MemoryFileSystem::Step::write, "disk I/O error", 7, {"write *"}},
      {"flush", MemoryFileSystem::Step::flush, "disk I/O error", 7, {"write *", "flush"}},
      {"read", MemoryFileSystem::Step::read, "disk I/O error", 7, {"write *", "flush", "read"}},
      {"name", MemoryFileSystem::Step::name, cannot_open, 7, {"write *", "flush", "read", name}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem failing;
    failing.folders = fs.folders;
    failing.failing = c.step;
    expect_failure(failing, c, steps_to_the_copy());
  }
}

TEST_F(BackupSteps, AFailingStepOfThePrivateFolderEndsItAndWhatWasMadeGoes) {
  const std::string cannot_open = "unable to open database: " + target();
  const std::string copy_file = text(private_folder() / "yedek.db");
  const std::string remove_copy = "remove_file " + copy_file;
  const std::string remove_folder = "remove_folder " + text(private_folder());
  const std::string name = "name " + target();
  const FailureCase cases[] = {
      {"make_folder", MemoryFileSystem::Step::make_folder, cannot_open, 8, {}},
      {"create", MemoryFileSystem::Step::create, cannot_open, 9, {remove_folder}},
      {"write", MemoryFileSystem::Step::write, "disk I/O error", 9, {"write *", remove_copy, remove_folder}},
      {"flush", MemoryFileSystem::Step::flush, "disk I/O error", 9, {"write *", "flush", remove_copy, remove_folder}},
      {"read",
       MemoryFileSystem::Step::read,
       "disk I/O error",
       9,
       {"write *", "flush", "read", remove_copy, remove_folder}},
      {"name",
       MemoryFileSystem::Step::name,
       cannot_open,
       9,
       {"write *", "flush", "read", name, remove_copy, remove_folder}},
  };
  for (const auto& c : cases) {
    // The creation without a name fails as unsupported; the step of the case fails too.
    auto failing = without_unnamed_files();
    std::size_t fallbacks = 0;
    failing.observe = [&](const std::string& call) {
      if (call.starts_with("make_folder ") && fallbacks++ == 0) failing.failing = c.step;
    };
    expect_failure(failing, c, steps_to_the_copy_in_a_private_folder());
  }
}

TEST_F(BackupSteps, ANameTakenAtTheFinalStepIsNotNewAndKeepsWhatTookIt) {
  for (bool unnamed : {true, false}) {
    auto taking = unnamed ? MemoryFileSystem{} : without_unnamed_files();
    taking.folders = fs.folders;
    taking.observe = [&](const std::string& call) {
      if (call.starts_with("name ")) taking.files[target_path()] = "baskasinin";
    };
    auto result = backup_settings_to(store, target(), taking);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), not_new);
    EXPECT_EQ(taking.files, (std::map<std::filesystem::path, std::string>{{target_path(), "baskasinin"}}));
    EXPECT_EQ(taking.folders, fs.folders);
  }
}

TEST_F(BackupSteps, AStoreOverTheBoundIsToldSoBeforeAnythingOnTheTargetsSide) {
  // A row larger than the 64 MiB that a backup holds in memory.
  store.database_record = std::string(64 * 1024 * 1024 + 1, 'x');
  auto result = backup();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Ayarlar yedeklenemeyecek kadar büyük: veritabanı 67108864 bayttan büyük.");
  EXPECT_TRUE(fs.calls.empty());
  EXPECT_TRUE(fs.files.empty());
}

TEST_F(BackupSteps, ACopyThatDoesNotReadBackAsMadeIsNotVerifiedAndGoes) {
  const std::vector<std::function<void(std::string&)>> changes = {
      [](std::string& bytes) { bytes.back() ^= 1; },
      [](std::string& bytes) { bytes.pop_back(); },
      [](std::string& bytes) { bytes += "x"; },
      [](std::string& bytes) { bytes.clear(); },
  };
  for (const auto& change : changes) {
    MemoryFileSystem changed;
    changed.folders = fs.folders;
    changed.on_read = change;
    auto result = backup_settings_to(store, target(), changed);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Deroro yedeği doğrulanamadı.");
    EXPECT_EQ(changed.folders, fs.folders);
    EXPECT_TRUE(changed.files.empty());
  }
}

TEST_F(BackupSteps, TakenPrivateFolderNamesAreSkippedUpToALimit) {
  auto private_fs = without_unnamed_files();
  private_fs.taken_names = 3;
  auto result = backup_settings_to(store, target(), private_fs);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(std::ranges::count_if(private_fs.calls, [](const auto& call) { return call.starts_with("make_folder "); }),
            4);
  EXPECT_EQ(private_fs.calls.back(), "remove_folder " + text(private_folder(4)));

  auto always_taken = without_unnamed_files();
  always_taken.taken_names = 1000;
  result = backup_settings_to(store, absolute("yedekler/ikinci.db"), always_taken);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "unable to open database: " + absolute("yedekler/ikinci.db"));
  EXPECT_EQ(
      std::ranges::count_if(always_taken.calls, [](const auto& call) { return call.starts_with("make_folder "); }),
      100);
  EXPECT_TRUE(always_taken.files.empty());
}

TEST_F(BackupSteps, TheSettingsFolderUnderAnotherNameIsToldByItsIdentity) {
  // "baska" is the settings folder reached under another name (a link): the store's names are
  // refused there before anything is made; other names are not.
  const auto other = path_from_utf8(absolute("baska"));
  fs.folders.insert(other);
  fs.same_folder_as[other] = path_from_utf8(absolute("ayar"));
  for (const char* name : {"config.json", "zizodu.db-journal", "config.lock", "zizodu.db.new-wal"}) {
    fs.calls.clear();
    auto result = backup_settings_to(store, absolute(std::string("baska/") + name), fs);
    ASSERT_FALSE(result) << name;
    EXPECT_EQ(result.error(), not_new) << name;
    EXPECT_EQ(fs.calls,
              (std::vector<std::string>{"open_folder " + absolute("baska"), "open_folder " + absolute("ayar")}))
        << name;
  }
  auto result = backup_settings_to(store, absolute("baska/yedek.db"), fs);
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(fs.files.contains(path_from_utf8(absolute("ayar/yedek.db"))));
}

} // namespace
} // namespace lumbex::testing
