#include "ayarlar/settings_db.hpp"

#include "ayarlar/store.hpp"
#include "platform/file_system.hpp"
#include "platform/sha256.hpp"
#include "text/path_utf8.hpp"

#include <sqlite3.h>

#include <array>
#include <optional>
#include <string_view>

namespace lumbex {
namespace {

// SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX.
constexpr int open_flags = 0x8046;
static_assert(open_flags == (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX));
constexpr int busy_timeout_ms = 5000;
// The settings file of earlier versions holds one small record; anything larger is refused.
constexpr std::size_t max_legacy_settings_bytes = 16 * 1024 * 1024;
constexpr const char* schema_batch =
    "CREATE TABLE ayarlar(id INTEGER PRIMARY KEY CHECK(id=1), veri BLOB NOT NULL, eski_sha TEXT NOT NULL); "
    "PRAGMA user_version=1;";

const std::string legacy_changed_text =
    "Eski JSON ayarı SQLite geçişinden sonra değişmiş. Eski host'u kapatıp yeni host'a geçin; dosyalar korundu.";

// The path as UTF-8 text for SQLite, or nothing when it has no faithful text form.
std::optional<std::string> path_text(const std::filesystem::path& path) {
  return path_to_strict_utf8(path);
}

// The first record of a database about to be made: the defaults, or config.json's bytes
// unchanged once they read and validate as settings.
std::expected<std::string, std::string> first_record(const std::filesystem::path& config_path,
                                                     const std::string& legacy, platform::FileSystem& fs) {
  if (legacy.empty() && !fs.metadata_readable(config_path)) {
    const Ayarlar defaults = default_settings();
    if (auto valid = validate_settings(defaults); !valid) return std::unexpected(valid.error());
    return json::pretty_text(ayarlar_record, defaults);
  }
  auto parsed = json::read_text(legacy, ayarlar_record);
  if (!parsed) return std::unexpected("Ayar dosyası bozuk veya uyumsuz; dosya korundu.");
  if (auto valid = validate_settings(*parsed); !valid) return std::unexpected(valid.error());
  return legacy;
}

// Makes the table with its one row in one transaction; a failure rolls it back.
std::expected<void, std::string> create_schema(SqliteConnection& db, const std::string& record,
                                               const std::string& eski_sha) {
  if (auto begun = db.execute_batch("BEGIN DEFERRED"); !begun) return std::unexpected(begun.error().message);
  auto steps = [&]() -> std::expected<void, SqliteError> {
    if (auto made = db.execute_batch(schema_batch); !made) return made;
    auto insert = db.prepare("INSERT INTO ayarlar VALUES(1,?1,?2)");
    if (!insert) return std::unexpected(insert.error());
    if (auto bound = insert->bind_blob(1, record); !bound) return bound;
    if (auto bound = insert->bind_text(2, eski_sha); !bound) return bound;
    if (auto done = insert->execute(); !done) return done;
    return db.execute_batch("COMMIT");
  }();
  if (!steps) {
    if (!db.is_autocommit()) (void)db.execute_batch("ROLLBACK");
    return std::unexpected(steps.error().message);
  }
  return {};
}

// The schema version, "PRAGMA user_version".
std::expected<std::int64_t, std::string> read_user_version(SqliteConnection& db) {
  auto pragma = db.prepare("PRAGMA user_version");
  if (!pragma) return std::unexpected(pragma.error().message);
  auto version = pragma->first_row([](SqliteStatement& row) { return row.column_int(0); });
  if (!version) return std::unexpected(version.error().message);
  return *version;
}

// The legacy digest recorded when the database was made, and with `veri` the stored
// settings bytes read by the same statement; nothing when the row is gone (then there is
// nothing to guard: reads fail on the missing row, writes change nothing).
struct StoredRow {
  std::string eski_sha;
  std::string veri;
};
std::expected<std::optional<StoredRow>, std::string> query_legacy_sha(SqliteConnection& db, bool with_veri) {
  auto select = db.prepare(with_veri ? std::string_view("SELECT eski_sha, veri FROM ayarlar WHERE id=1")
                                     : std::string_view("SELECT eski_sha FROM ayarlar WHERE id=1"));
  if (!select) return std::unexpected(select.error().message);
  auto row = select->step();
  if (!row) return std::unexpected(row.error().message);
  if (!*row) return std::nullopt;
  auto sha = select->column_text(0);
  if (!sha) return std::unexpected(sha.error().message);
  StoredRow stored{std::move(*sha), {}};
  if (with_veri) {
    // Named as the only column of the record's own query.
    auto veri = select->column_blob(1, 0);
    if (!veri) return std::unexpected(veri.error().message);
    stored.veri = std::move(*veri);
  }
  return stored;
}

} // namespace

std::filesystem::path settings_db_path(const std::filesystem::path& config_path) {
  auto path = config_path;
  path.replace_filename("zizodu.db");
  return path;
}

namespace {

// What SQLite appends to a database's name for its side files; the rollback journal first.
constexpr std::array<std::string_view, 3> side_file_suffixes{"-journal", "-wal", "-shm"};

std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view suffix) {
  auto out = path;
  out += suffix;
  return out;
}

// The name a new database is built under, beside zizodu.db, and SQLite's journal of it.
std::filesystem::path new_database_path(const std::filesystem::path& db_path) {
  return with_suffix(db_path, ".new");
}
std::filesystem::path journal_path(const std::filesystem::path& database) {
  return with_suffix(database, side_file_suffixes[0]);
}

} // namespace

std::vector<std::filesystem::path> sqlite_side_files(const std::filesystem::path& database) {
  std::vector<std::filesystem::path> out;
  for (const auto suffix : side_file_suffixes)
    out.push_back(with_suffix(database, suffix));
  return out;
}

std::vector<std::filesystem::path> settings_store_files(const std::filesystem::path& config_path) {
  const auto db_path = settings_db_path(config_path);
  std::vector<std::filesystem::path> out{config_path, lock_file_path(config_path)};
  for (const auto& database : {db_path, new_database_path(db_path)}) {
    out.push_back(database);
    for (auto& side : sqlite_side_files(database))
      out.push_back(std::move(side));
  }
  return out;
}

namespace {

// Removes a file that may be missing.
std::expected<void, platform::OsError> remove_if_present(const std::filesystem::path& path, platform::FileSystem& fs) {
  auto removed = fs.remove_file(path);
  if (!removed && !removed.error().not_found()) return removed;
  return {};
}

// Builds the first database under the new-database name, complete (table, row, schema version,
// committed and closed), and only then moves it to zizodu.db without replacing anything. A
// process ended at any moment of this therefore leaves either no zizodu.db or a whole one,
// never an empty or half-made file. What an ended process left under the new-database name
// is removed first (the caller holds the settings lock, so no other process is building).
// When a zizodu.db appeared meanwhile, it is kept and ours is dropped: the caller reads it.
std::expected<void, std::string> create_database(const std::filesystem::path& db_path, const std::string& record,
                                                 const std::string& eski_sha, platform::FileSystem& fs) {
  const auto building = new_database_path(db_path);
  const auto building_journal = journal_path(building);
  // The journal goes first: a journal left beside a fresh file would be played back into it.
  for (const auto& stale : {building_journal, building}) {
    if (auto removed = remove_if_present(stale, fs); !removed)
      return std::unexpected("Deroro SQLite açılamadı: " + removed.error().message());
  }
  const auto text = path_text(building);
  if (!text) return std::unexpected("Deroro SQLite açılamadı: veritabanı yolu UTF-8 metne çevrilemiyor");

  auto file = fs.create_new_file(building, false);
  if (!file) return std::unexpected("Deroro SQLite açılamadı: " + file.error().message());
  file->close();

  auto built = [&]() -> std::expected<void, std::string> {
    auto db = SqliteConnection::open(*text, open_flags);
    if (!db) return std::unexpected("Deroro SQLite açılamadı: " + db.error().message);
    if (auto set = db->set_busy_timeout(busy_timeout_ms); !set) return std::unexpected(set.error().message);
    return create_schema(*db, record, eski_sha);
  }();
  if (built) {
    auto moved = fs.move_without_replacing(building, db_path);
    if (moved) return {};
    if (!moved.error().already_exists()) built = std::unexpected("Deroro SQLite açılamadı: " + moved.error().message());
  }
  (void)fs.remove_file(building_journal);
  (void)fs.remove_file(building);
  return built;
}

// zizodu.db opened after the legacy file was read and, on first use, the database made from
// it; with the digest of the legacy bytes that the guard compares.
struct PreparedDatabase {
  SqliteConnection db;
  std::string legacy_sha;
};

std::expected<PreparedDatabase, std::string> prepare_database(const std::filesystem::path& config_path,
                                                              platform::FileSystem& fs) {
  const auto db_path = settings_db_path(config_path);
  const bool existed = fs.metadata_readable(db_path);

  // config.json is read at every open: a new database is made from it, an existing one
  // is checked against its digest.
  std::string legacy;
  if (auto bytes = fs.read_regular_file(config_path, max_legacy_settings_bytes)) {
    legacy = std::move(*bytes);
  } else if (!bytes.error().not_found()) {
    return std::unexpected("Eski ayarlar okunamadı: " + bytes.error().message());
  }
  std::string legacy_sha = platform::sha256_hex(legacy);

  if (!existed) {
    auto first = first_record(config_path, legacy, fs);
    if (!first) return std::unexpected(first.error());
    if (auto created = create_database(db_path, *first, legacy_sha, fs); !created)
      return std::unexpected(created.error());
  }

  // Ours, or one that appeared meanwhile: from here on zizodu.db is read as an existing file.
  const auto text = path_text(db_path);
  if (!text) return std::unexpected("Deroro SQLite açılamadı: veritabanı yolu UTF-8 metne çevrilemiyor");
  auto db = SqliteConnection::open(*text, open_flags);
  if (!db) return std::unexpected("Deroro SQLite açılamadı: " + db.error().message);

  if (auto set = db->set_busy_timeout(busy_timeout_ms); !set) return std::unexpected(set.error().message);
  return PreparedDatabase{std::move(*db), std::move(legacy_sha)};
}

// The schema check and the legacy-file guard on an opened database; with `with_veri` the
// guarded row also carries the stored settings bytes.
std::expected<std::optional<StoredRow>, std::string> check_database(SqliteConnection& db, const std::string& legacy_sha,
                                                                    bool with_veri) {
  auto version = read_user_version(db);
  if (!version) return std::unexpected(version.error());
  if (*version != 1) return std::unexpected("Deroro SQLite şeması uyumsuz; dosya korundu.");

  auto stored = query_legacy_sha(db, with_veri);
  if (!stored) return std::unexpected(stored.error());
  if (*stored && (*stored)->eski_sha != legacy_sha) return std::unexpected(legacy_changed_text);
  return std::move(*stored);
}

// The whole open with its checks, handing back the connection.
std::expected<SqliteConnection, std::string> open_checked_connection(const std::filesystem::path& config_path,
                                                                     platform::FileSystem& fs) {
  auto prepared = prepare_database(config_path, fs);
  if (!prepared) return std::unexpected(std::move(prepared).error());
  if (auto checked = check_database(prepared->db, prepared->legacy_sha, false); !checked)
    return std::unexpected(std::move(checked).error());
  return std::move(prepared->db);
}

// The whole open with its checks, handing back the stored settings bytes taken from the row
// that the legacy guard reads (a missing row then fails as the record's read does).
std::expected<std::string, std::string> read_checked_bytes(const std::filesystem::path& config_path,
                                                           platform::FileSystem& fs) {
  auto prepared = prepare_database(config_path, fs);
  if (!prepared) return std::unexpected(std::move(prepared).error());
  SqliteConnection& db = prepared->db;
  // The schema version, the guarded row and the record are read within one read
  // transaction: one shared lock of the file instead of one per statement.
  if (auto begun = db.execute_batch("BEGIN"); !begun) return std::unexpected(begun.error().message);
  auto stored = check_database(db, prepared->legacy_sha, true);
  if (!stored) return std::unexpected(std::move(stored).error());
  if (!*stored) return std::unexpected(SqliteStatement::no_row_error().message);
  // The read transaction changed nothing, so how it ends does not matter (closing would end it too).
  (void)db.execute_batch("COMMIT");
  return std::move((*stored)->veri);
}

} // namespace

std::expected<SqliteConnection, std::string> open_settings_db(const std::filesystem::path& config_path,
                                                              const AyarKilidi&, platform::FileSystem& fs) {
  return open_checked_connection(config_path, fs);
}

std::expected<std::string, std::string> read_settings_bytes(const std::filesystem::path& config_path, const AyarKilidi&,
                                                            platform::FileSystem& fs) {
  return read_checked_bytes(config_path, fs);
}

std::expected<std::string, std::string> run_quick_check(SqliteConnection& connection) {
  auto check = connection.prepare("PRAGMA quick_check");
  if (!check) return std::unexpected(check.error().message);
  auto first = check->first_row([](SqliteStatement& row) { return row.column_text(0); });
  if (!first) return std::unexpected(first.error().message);
  return *first;
}

} // namespace lumbex
