#include "platform/process_info.hpp"
#include "platform/sha256.hpp"
#include "store_fixture_system.hpp"

#include <cstdlib>

namespace lumbex::testing {
namespace {

// A legacy file in its own formatting, with values other than the defaults.
const std::string legacy_json =
    "{\"debug_mode\":true,\"max_message_size\":4096,\"timeout_seconds\":60,\"allowed_origins\":[],"
    "\"custom_commands\":[],\"app_version\":\"0.9\",\"printer_settings\":{\"paper_width_mm\":80,\"dpi\":203,"
    "\"print_speed\":\"hizli\",\"darkness\":7}}\n";

TEST_F(StoreTest, FirstReadStoresTheDefaultRecordWithTheSchema) {
  auto read = read_settings_locked(config(), files);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->ayarlar, default_settings());
  EXPECT_EQ(read->revizyon, platform::sha256_hex(default_record_pretty));

  EXPECT_EQ(query_text("SELECT sql FROM sqlite_master WHERE name='ayarlar'"),
            "CREATE TABLE ayarlar(id INTEGER PRIMARY KEY CHECK(id=1), veri BLOB NOT NULL, eski_sha TEXT NOT NULL)");
  EXPECT_EQ(query_int("SELECT count(*) FROM sqlite_master"), 1);
  EXPECT_EQ(query_int("PRAGMA user_version"), 1);
  EXPECT_EQ(query_int("SELECT count(*) FROM ayarlar"), 1);
  EXPECT_EQ(query_text("SELECT typeof(veri) FROM ayarlar WHERE id=1"), "blob");
  EXPECT_EQ(query_text("SELECT typeof(eski_sha) FROM ayarlar WHERE id=1"), "text");
  EXPECT_EQ(query_text("SELECT veri FROM ayarlar WHERE id=1"), default_record_pretty);
  EXPECT_EQ(query_text("SELECT eski_sha FROM ayarlar WHERE id=1"), empty_sha);
  EXPECT_EQ(query_text("PRAGMA journal_mode"), "delete");

  auto again = read_settings_locked(config(), files);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->revizyon, read->revizyon);
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"config.lock", "zizodu.db"}));
}

TEST_F(StoreTest, MigrationKeepsTheLegacyBytesAndLaterSavesRewriteThem) {
  write_file(config(), legacy_json);
  auto read = read_settings_locked(config(), files);
  ASSERT_TRUE(read) << read.error();
  EXPECT_TRUE(read->ayarlar.debug_mode);
  EXPECT_EQ(read->ayarlar.max_message_size, 4096u);
  EXPECT_EQ(read->ayarlar.printer_settings.paper_width_mm, 80u);
  EXPECT_EQ(read->ayarlar.bluetooth_settings, default_bluetooth_settings());
  EXPECT_EQ(query_text("SELECT veri FROM ayarlar"), legacy_json);
  EXPECT_EQ(query_text("SELECT eski_sha FROM ayarlar"), platform::sha256_hex(legacy_json));
  EXPECT_EQ(read->revizyon, platform::sha256_hex(legacy_json));

  ASSERT_TRUE(store.save(read->ayarlar));
  auto saved = read_settings_locked(config(), files);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved->ayarlar, read->ayarlar);
  EXPECT_NE(saved->revizyon, read->revizyon);
  EXPECT_EQ(query_text("SELECT veri FROM ayarlar"), json::pretty_text(ayarlar_record, read->ayarlar));
  EXPECT_EQ(query_text("SELECT eski_sha FROM ayarlar"), platform::sha256_hex(legacy_json));
  EXPECT_EQ(read_file(config()), legacy_json);
}

// What happens to config.json after the database was made, and whether access goes on.
struct LegacyChange {
  const char* name;
  std::optional<std::string> before; // config.json when the database is made (none: absent)
  std::optional<std::string> after;  // config.json afterwards
  bool refused;
};

void PrintTo(const LegacyChange& c, std::ostream* os) {
  *os << c.name;
}

class LegacyGuard : public StoreTest, public ::testing::WithParamInterface<LegacyChange> {};

TEST_P(LegacyGuard, ChangedLegacyFileRefusesEveryAccessAndTouchesNothing) {
  const auto& c = GetParam();
  if (c.before) write_file(config(), *c.before);
  ASSERT_TRUE(read_settings_locked(config(), files));
  std::error_code ec;
  std::filesystem::remove(config(), ec);
  if (c.after) write_file(config(), *c.after);
  const auto db_before = read_file(db_path());

  std::vector<std::string> errors;
  auto read = read_settings_locked(config(), files);
  if (!read) errors.push_back(read.error());
  auto updated = update_settings(config(), AyarDegisikligi{read ? read->revizyon : "", json::Value::object()}, files);
  if (!updated) errors.push_back(updated.error());
  auto saved = store.save(default_settings());
  if (!saved) errors.push_back(saved.error());

  if (c.refused) {
    EXPECT_EQ(errors, std::vector<std::string>(3, legacy_changed));
    EXPECT_EQ(store.load_or_default(), default_settings());
    EXPECT_EQ(read_file(db_path()), db_before);
    EXPECT_EQ(read_file(config()), c.after);
    // Putting the old file back makes the store work again.
    std::filesystem::remove(config(), ec);
    if (c.before) write_file(config(), *c.before);
    EXPECT_TRUE(read_settings_locked(config(), files));
  } else {
    EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, LegacyGuard,
                         ::testing::Values(LegacyChange{"changed", legacy_json, legacy_json + " ", true},
                                           LegacyChange{"removed", legacy_json, std::nullopt, true},
                                           LegacyChange{"filled_after_none", std::nullopt, legacy_json, true},
                                           LegacyChange{"emptied_after_none", std::nullopt, "", false},
                                           LegacyChange{"same_bytes_again", legacy_json, legacy_json, false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A legacy file that cannot become the first record: refused, and no database is made.
struct BadLegacy {
  const char* name;
  std::string content;
  std::string error;
};

void PrintTo(const BadLegacy& c, std::ostream* os) {
  *os << c.name;
}

class BadLegacyFile : public StoreTest, public ::testing::WithParamInterface<BadLegacy> {};

TEST_P(BadLegacyFile, IsRefusedAndNoDatabaseIsMade) {
  const auto& c = GetParam();
  write_file(config(), c.content);
  for (int i = 0; i < 2; ++i) {
    auto read = read_settings_locked(config(), files);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), c.error);
  }
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"config.json", "config.lock"}));
  EXPECT_EQ(read_file(config()), c.content);
}

const std::string corrupt = "Ayar dosyası bozuk veya uyumsuz; dosya korundu.";

INSTANTIATE_TEST_SUITE_P(
    Files, BadLegacyFile,
    ::testing::Values(BadLegacy{"empty", "", corrupt}, BadLegacy{"malformed", "{\"debug_mode\":", corrupt},
                      BadLegacy{"byte_order_mark", "\xEF\xBB\xBF" + legacy_json, corrupt},
                      BadLegacy{"too_large_limit",
                                "{\"debug_mode\":false,\"max_message_size\":1048577,\"timeout_seconds\":30,"
                                "\"allowed_origins\":[],\"custom_commands\":[],\"app_version\":\"1\","
                                "\"printer_settings\":{\"paper_width_mm\":58,\"dpi\":203,\"print_speed\":\"\","
                                "\"darkness\":0}}",
                                "Mesaj sınırı 1 KB–1 MB, süre 5–300 saniye olmalı."}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(StoreTest, UnreadableLegacyFileStopsEveryOpen) {
  std::filesystem::create_directory(config());
  auto read = read_settings_locked(config(), files);
  ASSERT_FALSE(read);
  EXPECT_TRUE(read.error().starts_with("Eski ayarlar okunamadı: ")) << read.error();
  EXPECT_NE(read.error().find("(os error "), std::string::npos) << read.error();
  EXPECT_FALSE(std::filesystem::exists(db_path()));
}

// An oversized legacy file, a writer-less pipe or an endless device at its name stops the open at
// once with the reason, and no database is made.
TEST_F(StoreTest, LegacyFileThatIsNoRegularFileOrOversizedStopsTheOpenAtOnce) {
  write_file(config(), legacy_json + std::string(16 * 1024 * 1024, ' '));
  auto read = read_settings_locked(config(), files);
  EXPECT_EQ(read.error(), "Eski ayarlar okunamadı: dosya 16777216 bayttan büyük");
  EXPECT_FALSE(std::filesystem::exists(db_path()));
  if (platform::target_os_name() != "linux") return; // pipes and device links are made with the shell
  for (const char* make : {"mkfifo", "ln -s /dev/zero"}) {
    std::filesystem::remove(config());
    const std::string command = std::string(make) + " '" + path_to_utf8(config()) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    read = read_settings_locked(config(), files);
    EXPECT_EQ(read.error(), "Eski ayarlar okunamadı: düzenli bir dosya değil") << command;
    EXPECT_FALSE(std::filesystem::exists(db_path())) << command;
  }
}

TEST_F(StoreTest, OtherSchemaVersionsAndForeignFilesAreRefusedUntouched) {
  // user_version 2 with a valid row, user_version 0 with a valid table, an empty file.
  ASSERT_TRUE(read_settings_locked(config(), files));
  exec("PRAGMA user_version=2");
  auto before = read_file(db_path());
  auto read = read_settings_locked(config(), files);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), schema_mismatch);
  EXPECT_EQ(read_file(db_path()), before);

  exec("PRAGMA user_version=0");
  read = read_settings_locked(config(), files);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), schema_mismatch);

  write_file(db_path(), "");
  read = read_settings_locked(config(), files);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), schema_mismatch);
  EXPECT_EQ(read_file(db_path()), "");

  const std::string foreign(4096, 'x');
  write_file(db_path(), foreign);
  read = read_settings_locked(config(), files);
  ASSERT_FALSE(read);
  EXPECT_NE(read.error(), schema_mismatch);
  EXPECT_FALSE(read.error().empty());
  EXPECT_EQ(read_file(db_path()), foreign);
}

TEST_F(StoreTest, StoredValueMustBeAValidBlob) {
  ASSERT_TRUE(read_settings_locked(config(), files));
  exec("UPDATE ayarlar SET veri=CAST(veri AS TEXT)");
  auto read = read_settings_locked(config(), files);
  ASSERT_FALSE(read);
  EXPECT_FALSE(read.error().empty());

  exec("UPDATE ayarlar SET veri=CAST('{}' AS BLOB)");
  read = read_settings_locked(config(), files);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "SQLite ayar kaydı bozuk; dosya korundu.");

  exec("DELETE FROM ayarlar");
  read = read_settings_locked(config(), files);
  ASSERT_FALSE(read);
  EXPECT_FALSE(read.error().empty());
}

TEST_F(StoreTest, SaveChecksTheStoredAndTheNewRecord) {
  ASSERT_TRUE(read_settings_locked(config(), files));
  Ayarlar bad = default_settings();
  bad.timeout_seconds = 301;
  auto saved = store.save(bad);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Mesaj sınırı 1 KB–1 MB, süre 5–300 saniye olmalı.");
  EXPECT_EQ(query_text("SELECT veri FROM ayarlar"), default_record_pretty);

  // A stored record that no longer validates blocks the save, and nothing is written.
  auto stored = default_settings();
  stored.printer_settings.dpi = 202;
  exec("UPDATE ayarlar SET veri=CAST('" + json::compact_text(ayarlar_record, stored) + "' AS BLOB)");
  Ayarlar good = default_settings();
  good.debug_mode = true;
  saved = store.save(good);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "Geçersiz yazıcı ayarı.");
  EXPECT_EQ(query_text("SELECT veri FROM ayarlar"), json::compact_text(ayarlar_record, stored));
}

TEST_F(StoreTest, WriteWithoutARowStoresNothing) {
  ASSERT_TRUE(read_settings_locked(config(), files));
  exec("DELETE FROM ayarlar");
  auto lock = lock_settings(config(), files);
  ASSERT_TRUE(lock);
  EXPECT_TRUE(write_settings(config(), default_settings(), *lock, files));
  EXPECT_EQ(query_int("SELECT count(*) FROM ayarlar"), 0);
}

TEST_F(StoreTest, LoadFallsBackToDefaultsSilently) {
  env.set("LUMBEX_CONFIG_DIR", std::nullopt);
  env.set("APPDATA", std::nullopt);
  EXPECT_EQ(store.load_or_default(), default_settings());
}

TEST_F(StoreTest, LoadAndSaveUseTheConfiguredFolder) {
  Ayarlar changed = default_settings();
  changed.debug_mode = true;
  changed.max_message_size = 2048;
  ASSERT_TRUE(store.save(changed));
  EXPECT_EQ(store.load_or_default(), changed);
  EXPECT_EQ(query_text("SELECT veri FROM ayarlar"), json::pretty_text(ayarlar_record, changed));
}

TEST_F(StoreTest, QuickCheckOfASoundDatabaseIsOk) {
  auto lock = lock_settings(config(), files);
  ASSERT_TRUE(lock);
  auto db = open_settings_db(config(), *lock, files);
  ASSERT_TRUE(db) << db.error();
  EXPECT_EQ(run_quick_check(*db), "ok");
}

// A first creation that fails leaves no database behind, so the next access starts afresh
// instead of meeting an empty database that every later open refuses.
TEST_F(StoreTest, FailedFirstCreationLeavesNoDatabaseBehind) {
  // A folder where SQLite wants the journal of the database being made stops the creation
  // (with a file inside, so that no file deletion can take it away).
  std::filesystem::create_directory(tmp.path() / "zizodu.db.new-journal");
  write_file(tmp.path() / "zizodu.db.new-journal" / "x", "");
  auto read = read_settings_locked(config(), files);
  ASSERT_FALSE(read);
  EXPECT_NE(read.error(), schema_mismatch);
  EXPECT_FALSE(read.error().empty());
  EXPECT_FALSE(std::filesystem::exists(db_path()));
  EXPECT_TRUE(std::filesystem::is_directory(tmp.path() / "zizodu.db.new-journal"));

  std::filesystem::remove_all(tmp.path() / "zizodu.db.new-journal");
  auto retry = read_settings_locked(config(), files);
  ASSERT_TRUE(retry) << retry.error();
  EXPECT_EQ(retry->ayarlar, default_settings());
}

TEST_F(StoreTest, ExistingDatabaseIsNeverRemovedOnFailure) {
  ASSERT_TRUE(read_settings_locked(config(), files));
  exec("PRAGMA user_version=0");
  const auto before = read_file(db_path());
  std::filesystem::create_directory(tmp.path() / "zizodu.db-journal");
  auto read = read_settings_locked(config(), files);
  ASSERT_FALSE(read);
  EXPECT_FALSE(read.error().empty());
  EXPECT_EQ(read_file(db_path()), before);
}

} // namespace
} // namespace lumbex::testing
