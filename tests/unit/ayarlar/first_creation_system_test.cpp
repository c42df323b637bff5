// The first creation of zizodu.db: whatever happens during it (a failing step, a process
// ended at any moment, another file appearing), no database is left that later opens refuse.
#include "ayarlar/settings_db.hpp"
#include "fakes/faulty_file_system.hpp"
#include "store_fixture_system.hpp"

#include <functional>
#include <random>

namespace lumbex::testing {
namespace {

using Step = FaultyFileSystem::Step;

// Opens the store once, as a first start does, through the given file operations.
std::expected<void, std::string> open_through(const std::filesystem::path& config, platform::FileSystem& fs) {
  auto lock = lock_settings(config, fs);
  if (!lock) return std::unexpected(lock.error());
  auto db = open_settings_db(config, *lock, fs);
  if (!db) return std::unexpected(db.error());
  return {};
}

// Opens the store normally and checks the database file with SQLite's quick check.
void expect_sound_store(const std::filesystem::path& config, const std::string& where) {
  platform::RealFileSystem files;
  auto read = read_settings_locked(config, files);
  ASSERT_TRUE(read) << where << ": " << read.error();
  EXPECT_EQ(read->ayarlar, default_settings()) << where;
  auto lock = lock_settings(config, files);
  ASSERT_TRUE(lock) << where;
  auto db = open_settings_db(config, *lock, files);
  ASSERT_TRUE(db) << where << ": " << db.error();
  EXPECT_EQ(run_quick_check(*db), "ok") << where;
}

struct FailedCreationCase {
  const char* name;
  Step step;
  // What another party does right after the new database file was made.
  std::function<void(const std::filesystem::path& dir)> meanwhile;
  // Undoes it before the next attempt.
  std::function<void(const std::filesystem::path& dir)> clear;
};

void PrintTo(const FailedCreationCase& c, std::ostream* out) {
  *out << c.name;
}

class FailedCreation : public StoreTest, public ::testing::WithParamInterface<FailedCreationCase> {};

TEST_P(FailedCreation, LeavesNoFileBehindAndTheNextOpenSucceeds) {
  const auto& c = GetParam();
  FaultyFileSystem fs(c.step, platform::OsError{5});
  if (c.meanwhile) fs.after_create([&](const std::filesystem::path&) { c.meanwhile(tmp.path()); });
  auto opened = open_through(config(), fs);
  ASSERT_FALSE(opened);
  EXPECT_FALSE(opened.error().empty());
  EXPECT_NE(opened.error(), schema_mismatch);
  EXPECT_FALSE(std::filesystem::exists(db_path()));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "zizodu.db.new"));

  if (c.clear) c.clear(tmp.path());
  expect_sound_store(config(), c.name);
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"config.lock", "zizodu.db"}));
}

const auto journal_folder = [](const std::filesystem::path& dir) {
  std::filesystem::create_directory(dir / "zizodu.db.new-journal");
};
const auto remove_journal_folder = [](const std::filesystem::path& dir) {
  std::filesystem::remove(dir / "zizodu.db.new-journal");
};

INSTANTIATE_TEST_SUITE_P(Steps, FailedCreation,
                         ::testing::Values(FailedCreationCase{"NewFileCannotBeMade", Step::create, {}, {}},
                                           // The creating transaction fails half-way: SQLite cannot make its journal.
                                           FailedCreationCase{"TransactionFails", Step::none, journal_folder,
                                                              remove_journal_folder},
                                           FailedCreationCase{"MoveIntoPlaceFails", Step::move, {}, {}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// What an earlier process left while it was making the database is removed before a new one
// is made: a half-written file and a journal that must not be played back into the new file.
TEST_F(StoreTest, LeftoversOfAnEndedCreationAreRemoved) {
  write_file(tmp.path() / "zizodu.db.new", std::string(512, '\0'));
  write_file(tmp.path() / "zizodu.db.new-journal", std::string(1024, 'j'));
  expect_sound_store(config(), "leftovers");
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"config.lock", "zizodu.db"}));
}

// A zizodu.db that appears while ours is being made is never replaced; it is read like any
// existing file, and ours is dropped.
TEST_F(StoreTest, DatabaseThatAppearsMeanwhileIsKeptAndRead) {
  TempDir other;
  Ayarlar theirs = default_settings();
  theirs.debug_mode = true;
  {
    EnvOverride other_env;
    other_env.set("LUMBEX_CONFIG_DIR", path_to_utf8(other.path()));
    ASSERT_TRUE(store.save(theirs));
  }
  const auto their_bytes = read_file(other.path() / "zizodu.db");
  ASSERT_TRUE(their_bytes);

  struct Case {
    const char* name;
    std::string bytes;
    bool readable;
  };
  for (const Case& c : {Case{"whole database", *their_bytes, true}, Case{"empty file", "", false}}) {
    std::filesystem::remove(db_path());
    FaultyFileSystem fs;
    fs.before_move([&](const std::filesystem::path&, const std::filesystem::path& to) { write_file(to, c.bytes); });
    auto opened = open_through(config(), fs);
    if (c.readable) {
      ASSERT_TRUE(opened) << c.name << ": " << opened.error();
      auto read = read_settings_locked(config(), files);
      ASSERT_TRUE(read) << c.name << ": " << read.error();
      EXPECT_EQ(read->ayarlar, theirs) << c.name;
    } else {
      ASSERT_FALSE(opened) << c.name;
      EXPECT_EQ(opened.error(), schema_mismatch) << c.name;
    }
    EXPECT_EQ(read_file(db_path()), c.bytes) << c.name;
    EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"config.lock", "zizodu.db"})) << c.name;
  }
}

// A process killed at random moments of first starts never leaves a store that the next
// open refuses.
TEST(StoreFirstStart, KilledFirstStartsLeaveUsableStores) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 12; ++round) {
    TempDir tmp;
    auto child = start_child_task("first_starts_forever", tmp.path());
    ASSERT_TRUE(wait_for_file(tmp.path() / "started"));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
    child->kill();
    child->wait();
    for (const auto& name : names_in(tmp.path())) {
      if (!name.starts_with("run-")) continue;
      expect_sound_store(tmp.path() / name / "config.json", "round " + std::to_string(round) + " " + name);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

} // namespace
} // namespace lumbex::testing
