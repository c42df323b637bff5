#include "ayarlar/sqlite.hpp"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace lumbex {
namespace {

// The message for a result code when no connection can tell more.
SqliteError plain_error(int code) {
  return SqliteError{code, sqlite3_errstr(code)};
}

// A wrapper-level error about a column of an unexpected type.
SqliteError type_error(int index, int found, std::string_view wanted) {
  static constexpr std::string_view names[] = {"", "Integer", "Real", "Text", "Blob", "Null"};
  const std::string_view name = (found >= 1 && found <= 5) ? names[found] : "Unknown";
  return SqliteError{SQLITE_MISMATCH, "Invalid column type " + std::string(name) +
                                          " at index: " + std::to_string(index) + ", expected " + std::string(wanted)};
}

// Process-wide settings made once before SQLite's first use: memory statistics, which
// nothing here reads, would cost a global mutex around every allocation.
void configure_sqlite_once() {
  static const bool configured = [] {
    (void)sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
}

} // namespace

bool SqliteError::full() const {
  return (code & 0xff) == SQLITE_FULL;
}

std::string sqlite_write_failure_text(bool no_room) {
  return sqlite3_errstr(no_room ? SQLITE_FULL : SQLITE_IOERR);
}

SqliteConnection::~SqliteConnection() {
  close();
}

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

void SqliteConnection::close() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::expected<SqliteConnection, SqliteError> SqliteConnection::open(const std::string& path_utf8, int flags) {
  configure_sqlite_once();
  SqliteConnection connection;
  const int rc = sqlite3_open_v2(path_utf8.c_str(), &connection.db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    if (connection.db_ == nullptr) return std::unexpected(plain_error(rc));
    return std::unexpected(connection.last_error(rc));
  }
  sqlite3_extended_result_codes(connection.db_, 1);
  return connection;
}

std::expected<SqliteConnection, SqliteError> SqliteConnection::open_image(std::string_view bytes) {
  auto connection = open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  if (!connection) return connection;
  // SQLite takes the buffer over (FREEONCLOSE) and frees it itself, also when it refuses it.
  auto* image = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size() == 0 ? 1 : bytes.size()));
  if (image == nullptr) return std::unexpected(plain_error(SQLITE_NOMEM));
  if (!bytes.empty()) std::memcpy(image, bytes.data(), bytes.size());
  const auto size = static_cast<sqlite3_int64>(bytes.size());
  const int rc = sqlite3_deserialize(connection->db_, "main", image, size, size,
                                     SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
  if (rc != SQLITE_OK) return std::unexpected(connection->last_error(rc));
  return connection;
}

SqliteError SqliteConnection::last_error(int code) const {
  if (db_ == nullptr) return plain_error(code);
  return SqliteError{sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)};
}

std::expected<void, SqliteError> SqliteConnection::set_busy_timeout(int milliseconds) {
  const int rc = sqlite3_busy_timeout(db_, milliseconds);
  if (rc != SQLITE_OK) return std::unexpected(last_error(rc));
  return {};
}

std::expected<void, SqliteError> SqliteConnection::execute_batch(const std::string& sql) {
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return std::unexpected(last_error(rc));
  return {};
}

std::expected<SqliteStatement, SqliteError> SqliteConnection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return std::unexpected(last_error(rc));
  }
  return SqliteStatement(db_, stmt);
}

bool SqliteConnection::is_autocommit() const {
  return sqlite3_get_autocommit(db_) != 0;
}

SqliteStatement::~SqliteStatement() {
  if (stmt_ != nullptr) sqlite3_finalize(stmt_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    if (stmt_ != nullptr) sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

std::expected<void, SqliteError> SqliteStatement::bind_blob(int index, std::string_view bytes) {
  const int rc = sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) return std::unexpected(SqliteError{sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)});
  return {};
}

std::expected<void, SqliteError> SqliteStatement::bind_text(int index, std::string_view text) {
  const int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) return std::unexpected(SqliteError{sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)});
  return {};
}

std::expected<bool, SqliteError> SqliteStatement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return std::unexpected(SqliteError{sqlite3_extended_errcode(db_), sqlite3_errmsg(db_)});
}

std::expected<void, SqliteError> SqliteStatement::execute() {
  for (;;) {
    auto row = step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return {};
  }
}

std::expected<std::string, SqliteError> SqliteStatement::column_blob(int index, int reported_as) const {
  const int type = sqlite3_column_type(stmt_, index);
  if (type != SQLITE_BLOB) return std::unexpected(type_error(reported_as >= 0 ? reported_as : index, type, "Blob"));
  const void* data = sqlite3_column_blob(stmt_, index);
  const int size = sqlite3_column_bytes(stmt_, index);
  if (data == nullptr || size <= 0) return std::string();
  return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::expected<std::string, SqliteError> SqliteStatement::column_text(int index) const {
  const int type = sqlite3_column_type(stmt_, index);
  if (type != SQLITE_TEXT) return std::unexpected(type_error(index, type, "Text"));
  const auto* data = sqlite3_column_text(stmt_, index);
  const int size = sqlite3_column_bytes(stmt_, index);
  if (data == nullptr || size <= 0) return std::string();
  return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::expected<std::int64_t, SqliteError> SqliteStatement::column_int(int index) const {
  const int type = sqlite3_column_type(stmt_, index);
  if (type != SQLITE_INTEGER) return std::unexpected(type_error(index, type, "Integer"));
  return sqlite3_column_int64(stmt_, index);
}

SqliteError SqliteStatement::no_row_error() {
  return SqliteError{SQLITE_DONE, "Query returned no rows"};
}

std::expected<SqliteMemoryDatabase, SqliteError> SqliteMemoryDatabase::create(std::int64_t max_bytes) {
  // A memdb name that starts with "/" is shared by the connections of this process; this
  // object's own connection keeps the content alive between a writer's detach and the read of
  // the bytes.
  static std::atomic<std::uint64_t> next{0};
  std::string uri = "file:/lumbex-bellek-" + std::to_string(next++) + "?vfs=memdb";
  auto connection =
      SqliteConnection::open(uri, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  if (!connection) return std::unexpected(connection.error());
  sqlite3_int64 limit = max_bytes;
  const int rc = sqlite3_file_control(connection->handle(), "main", SQLITE_FCNTL_SIZE_LIMIT, &limit);
  if (rc != SQLITE_OK) return std::unexpected(connection->last_error(rc));
  return SqliteMemoryDatabase(std::move(*connection), std::move(uri));
}

std::expected<void, SqliteError> SqliteMemoryDatabase::copy_from(SqliteConnection& source) {
  sqlite3_backup* backup = sqlite3_backup_init(connection_.handle(), "main", source.handle(), "main");
  if (backup == nullptr) return std::unexpected(connection_.last_error(SQLITE_ERROR));
  const int stepped = sqlite3_backup_step(backup, -1);
  // The error of the copy, of reading or of writing, goes to this database's connection.
  const int finished = sqlite3_backup_finish(backup);
  const int failed = finished != SQLITE_OK ? finished : (stepped != SQLITE_DONE ? stepped : SQLITE_OK);
  if (failed == SQLITE_OK) return {};
  const SqliteError error = connection_.last_error(failed);
  return std::unexpected(error.code != SQLITE_OK ? error : plain_error(failed));
}

std::expected<std::string, SqliteError> SqliteMemoryDatabase::bytes() {
  sqlite3_int64 size = 0;
  unsigned char* image = sqlite3_serialize(connection_.handle(), "main", &size, 0);
  if (image == nullptr) {
    // Nothing was ever written: an empty database has no bytes.
    if (size == 0) return std::string();
    return std::unexpected(plain_error(SQLITE_NOMEM));
  }
  std::string out(reinterpret_cast<const char*>(image), static_cast<std::size_t>(size));
  sqlite3_free(image);
  return out;
}

} // namespace lumbex
