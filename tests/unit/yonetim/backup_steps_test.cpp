// The steps of the settings backup on fakes: the database is read first (under the settings
// lock, before any step on the target's side); then, in the target's folder as it was opened,
// the name checks, the copy made without a name where the volume has hard links, written, read
// back and checked, and that open file linked to the target's name; where the volume has no
// links, no file without a name can be made or a link is refused, the copy is written under a
// stand-in and moved to the name instead; whatever fails, what was made goes and nothing else
// is touched.
#include "ayarlar/settings_db.hpp"
#include "fakes/fake_diagnostics.hpp"
#include "fakes/fake_settings_store.hpp"
#include "fakes/memory_file_system.hpp"
#include "platform/path_syntax.hpp"
#include "support/os_error_codes.hpp"
#include "text/path_utf8.hpp"
#include "yonetim/yonetim_yedek.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

  OperationOutcome backup() { return backup_settings_to(store, target(), fs, diagnostics); }
  void expect_failure(MemoryFileSystem& failing, const FailureCase& c, std::vector<std::string> expected);

  // The steps that check the target's name.
  std::vector<std::string> checks_of_the_name() const {
    return {"open_folder " + text(folder()),     "open_folder " + absolute("ayar"),
            "entry_kind " + text(target_path()), "entry_kind " + target() + "-journal",
            "entry_kind " + target() + "-wal",   "entry_kind " + target() + "-shm"};
  }

  // The steps up to and with the creation of the copy without a name.
  std::vector<std::string> steps_to_the_copy() const {
    auto steps = checks_of_the_name();
    steps.insert(steps.end(), {"links " + text(folder()), "create_unnamed " + text(folder())});
    return steps;
  }

  // The same where the volume has no links: the copy is made under the first stand-in name.
  std::vector<std::string> steps_to_the_stand_in() const {
    auto steps = steps_to_the_copy();
    steps.back() = "create_stand_in " + text(stand_in());
    return steps;
  }

  std::filesystem::path stand_in(int drawn = 1) const { return folder() / (".tmp" + std::to_string(drawn)); }

  // SQLite's words for a target it cannot open, with the system's words for the step that
  // failed to make or name it.
  std::string cannot_make(const platform::OsError& error = MemoryFileSystem().error) const {
    return "unable to open database: " + target() + ": " + error.message();
  }

  // A file system of the same folders whose volume has no hard links.
  MemoryFileSystem without_links() const {
    MemoryFileSystem out;
    out.folders = fs.folders;
    out.links = false;
    return out;
  }

  // The file system as it was before the backup.
  void expect_nothing_left() {
    EXPECT_EQ(fs.folders, (std::set<std::filesystem::path>{path_from_utf8(absolute("ayar")), folder()}));
    EXPECT_TRUE(fs.files.empty());
  }

  FakeSettingsStore store;
  MemoryFileSystem fs;
  FakeDiagnostics diagnostics;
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
    auto result = backup_settings_to(failing, c.target, fs, diagnostics);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), c.reply) << c.name;
    EXPECT_TRUE(fs.calls.empty()) << c.name;
  }
}

// Where the copy cannot be linked to the target's name, it is written under a stand-in and moved
// there: on a volume without links, where no file without a name can be made, where the volume
// cannot tell, and after a link refused for any reason but a taken name, which starts over with
// the copy still in memory.
TEST_F(BackupSteps, WithoutLinksTheCopyIsMovedFromAStandInThatGoes) {
  const std::string check_and_move[] = {"write *", "flush", "read", "move " + target(), "close " + text(stand_in())};
  const std::string linked_copy[] = {"write *", "flush", "read", "name " + target()};
  struct Case {
    const char* name;
    std::function<void(MemoryFileSystem&)> arrange;
    // The steps between the check of the target's name and the stand-in's creation.
    std::vector<std::string> before_the_stand_in;
  };
  const Case cases[] = {
      {"no links", [](MemoryFileSystem& m) { m.links = false; }, {"links " + text(folder())}},
      {"cannot tell",
       [](MemoryFileSystem& m) { m.failing = MemoryFileSystem::Step::links; },
       {"links " + text(folder())}},
      {"no unnamed files",
       [](MemoryFileSystem& m) {
         m.failing = MemoryFileSystem::Step::create_unnamed;
         m.error = MemoryFileSystem::unsupported_error();
       },
       {"links " + text(folder()), "create_unnamed " + text(folder())}},
      {"a link refused",
       [](MemoryFileSystem& m) { m.failing = MemoryFileSystem::Step::name_file; },
       {"links " + text(folder()), "create_unnamed " + text(folder()), linked_copy[0], linked_copy[1], linked_copy[2],
        linked_copy[3]}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem moving;
    moving.folders = fs.folders;
    c.arrange(moving);
    auto result = backup_settings_to(store, target(), moving, diagnostics);
    ASSERT_TRUE(result) << c.name << ": " << result.error();
    auto expected = checks_of_the_name();
    expected.insert(expected.end(), c.before_the_stand_in.begin(), c.before_the_stand_in.end());
    expected.push_back("create_stand_in " + text(stand_in()));
    expected.insert(expected.end(), std::begin(check_and_move), std::end(check_and_move));
    auto calls = moving.calls;
    for (auto& call : calls) {
      if (call.starts_with("write ")) call = "write *";
    }
    EXPECT_EQ(calls, expected) << c.name;
    EXPECT_EQ(moving.folders, fs.folders) << c.name;
    ASSERT_EQ(moving.files.size(), 1u) << c.name;
    auto opened = SqliteConnection::open_image(moving.files[target_path()]);
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(run_quick_check(*opened), "ok") << c.name;
  }
}

struct FailureCase {
  const char* name;
  MemoryFileSystem::Step step;
  std::string reply;
  // The last call of the steps up to the copy that runs, and the calls after it.
  std::string last_step;
  std::vector<std::string> then;
};

// Runs the backup over `failing` and checks that it answers the case's reply after the case's
// calls, with every folder as it was and no file left.
void BackupSteps::expect_failure(MemoryFileSystem& failing, const FailureCase& c, std::vector<std::string> expected) {
  auto result = backup_settings_to(store, target(), failing, diagnostics);
  ASSERT_FALSE(result) << c.name;
  EXPECT_EQ(result.error(), c.reply) << c.name;
  const auto last = std::ranges::find(expected, c.last_step);
  ASSERT_NE(last, expected.end()) << c.name;
  expected.erase(last + 1, expected.end());
  expected.insert(expected.end(), c.then.begin(), c.then.end());
  auto calls = failing.calls;
  for (auto& call : calls) {
    if (call.starts_with("write ")) call = "write *";
  }
  EXPECT_EQ(calls, expected) << c.name;
  EXPECT_EQ(failing.folders, fs.folders) << c.name;
  EXPECT_TRUE(failing.files.empty()) << c.name;
  EXPECT_EQ(diagnostics.lines, std::vector<std::string>{}) << c.name;
}

TEST_F(BackupSteps, AFailingStepEndsItAndWhatWasMadeGoes) {
  const std::string cannot_open = "unable to open database: " + target();
  const std::string made = "create_unnamed " + text(folder());
  const FailureCase cases[] = {
      {"open_folder", MemoryFileSystem::Step::open_folder, cannot_open, "open_folder " + text(folder()), {}},
      {"entry_kind", MemoryFileSystem::Step::entry_kind, not_new, "entry_kind " + target(), {}},
      {"create_unnamed", MemoryFileSystem::Step::create_unnamed, cannot_make(), made, {}},
      {"write", MemoryFileSystem::Step::write, "disk I/O error", made, {"write *"}},
      {"flush", MemoryFileSystem::Step::flush, "disk I/O error", made, {"write *", "flush"}},
      {"read", MemoryFileSystem::Step::read, "disk I/O error", made, {"write *", "flush", "read"}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem failing;
    failing.folders = fs.folders;
    failing.failing = c.step;
    expect_failure(failing, c, steps_to_the_copy());
  }
}

TEST_F(BackupSteps, AFailingStepOfTheStandInEndsItAndWhatWasMadeGoes) {
  const std::string remove = "remove_stand_in " + text(stand_in());
  const std::string made = "create_stand_in " + text(stand_in());
  const FailureCase cases[] = {
      {"create_stand_in", MemoryFileSystem::Step::create_stand_in, cannot_make(), made, {}},
      {"write", MemoryFileSystem::Step::write, "disk I/O error", made, {"write *", remove}},
      {"flush", MemoryFileSystem::Step::flush, "disk I/O error", made, {"write *", "flush", remove}},
      {"read", MemoryFileSystem::Step::read, "disk I/O error", made, {"write *", "flush", "read", remove}},
      {"move",
       MemoryFileSystem::Step::move_stand_in,
       cannot_make(),
       made,
       {"write *", "flush", "read", "move " + target(), remove}},
  };
  for (const auto& c : cases) {
    auto failing = without_links();
    failing.failing = c.step;
    expect_failure(failing, c, steps_to_the_stand_in());
  }
}

// A stand-in that cannot be removed after a failure stays, and a diagnostic line names it; the
// answer is the failure's own.
TEST_F(BackupSteps, AStandInThatCannotBeRemovedIsNamedOnTheDiagnosticLine) {
  auto failing = without_links();
  failing.failing = MemoryFileSystem::Step::read;
  failing.observe = [&](const std::string& call) {
    if (call.starts_with("remove_stand_in ")) failing.failing = MemoryFileSystem::Step::remove_stand_in;
  };
  auto result = backup_settings_to(store, target(), failing, diagnostics);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "disk I/O error");
  EXPECT_EQ(diagnostics.lines, std::vector<std::string>{"⚠️ Yedeğin geçici dosyası kaldırılamadı: " +
                                                        text(stand_in()) + ": " + failing.error.message() + "\n"});
  EXPECT_EQ(failing.calls.back(), "remove_stand_in " + text(stand_in()));
  EXPECT_EQ(failing.files.size(), 1u);
  EXPECT_TRUE(failing.files.contains(stand_in()));
}

TEST_F(BackupSteps, ANameTakenAtTheFinalStepIsNotNewAndKeepsWhatTookIt) {
  for (bool links : {true, false}) {
    auto taking = links ? MemoryFileSystem{} : without_links();
    taking.folders = fs.folders;
    taking.observe = [&](const std::string& call) {
      if (call.starts_with("name ") || call.starts_with("move ")) taking.files[target_path()] = "baskasinin";
    };
    auto result = backup_settings_to(store, target(), taking, diagnostics);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), not_new);
    EXPECT_EQ(taking.files, (std::map<std::filesystem::path, std::string>{{target_path(), "baskasinin"}}));
    EXPECT_EQ(taking.folders, fs.folders);
    // A taken name is no reason to try the other way.
    EXPECT_EQ(std::ranges::count_if(taking.calls, [](const auto& call) { return call.starts_with("write "); }), 1);
  }
}

// A side file's name that is too long for the file system to hold cannot stand beside the
// target; any other failure to look at it leaves the name not a new one.
TEST_F(BackupSteps, ASideFileNameTooLongToHoldIsNoSideFile) {
  const std::pair<platform::OsError, bool> cases[] = {{code_where(&platform::OsError::name_too_long), true},
                                                      {platform::OsError{5}, false}};
  for (const auto& [error, made] : cases) {
    MemoryFileSystem sides;
    sides.folders = fs.folders;
    sides.error = error;
    sides.observe = [&](const std::string& call) {
      const bool side = call.ends_with("-journal") || call.ends_with("-wal") || call.ends_with("-shm");
      sides.failing = side ? MemoryFileSystem::Step::entry_kind : MemoryFileSystem::Step::none;
    };
    auto result = backup_settings_to(store, target(), sides, diagnostics);
    EXPECT_EQ(result.has_value(), made) << error.message();
    if (!made) {
      EXPECT_EQ(result.error(), not_new);
    }
    EXPECT_EQ(sides.files.size(), made ? 1u : 0u);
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
    auto result = backup_settings_to(store, target(), changed, diagnostics);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Deroro yedeği doğrulanamadı.");
    EXPECT_EQ(changed.folders, fs.folders);
    EXPECT_TRUE(changed.files.empty());
  }
}

TEST_F(BackupSteps, TakenStandInNamesAreSkippedUpToALimit) {
  auto moving = without_links();
  moving.taken_names = 3;
  auto result = backup_settings_to(store, target(), moving, diagnostics);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(std::ranges::count_if(moving.calls, [](const auto& call) { return call.starts_with("create_stand_in "); }),
            4);
  EXPECT_EQ(moving.calls.back(), "close " + text(stand_in(4)));

  auto always_taken = without_links();
  always_taken.taken_names = 1000;
  result = backup_settings_to(store, absolute("yedekler/ikinci.db"), always_taken, diagnostics);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "unable to open database: " + absolute("yedekler/ikinci.db") + ": " +
                                MemoryFileSystem::exists_error().message());
  EXPECT_EQ(
      std::ranges::count_if(always_taken.calls, [](const auto& call) { return call.starts_with("create_stand_in "); }),
      100);
  EXPECT_TRUE(always_taken.files.empty());
}

TEST_F(BackupSteps, TheSettingsFolderUnderAnotherNameIsToldByItsIdentity) {
  // "baska" is the settings folder reached under another name (a link): the store's names are
  // refused there before anything is made; other names are not.
  const auto other = path_from_utf8(absolute("baska"));
  fs.folders.insert(other);
  fs.same_folder_as[other] = path_from_utf8(absolute("ayar"));
  for (const char* name :
       {"config.json", "zizodu.db-journal", "config.lock", "zizodu.db.new-wal", "on_baski.json", "NativeMessaging"}) {
    fs.calls.clear();
    auto result = backup_settings_to(store, absolute(std::string("baska/") + name), fs, diagnostics);
    ASSERT_FALSE(result) << name;
    EXPECT_EQ(result.error(), not_new) << name;
    EXPECT_EQ(fs.calls,
              (std::vector<std::string>{"open_folder " + absolute("baska"), "open_folder " + absolute("ayar")}))
        << name;
  }
  auto result = backup_settings_to(store, absolute("baska/yedek.db"), fs, diagnostics);
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(fs.files.contains(path_from_utf8(absolute("ayar/yedek.db"))));
}

} // namespace
} // namespace lumbex::testing
