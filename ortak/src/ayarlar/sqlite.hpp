#pragma once
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace lumbex {

// A failure of SQLite or of this wrapper: the extended result code and the message.
struct SqliteError {
  int code = 0;
  std::string message;
  // True when a write found no room: a full disk, or a database at its size limit.
  bool full() const;
};

// SQLite's own words for a write that failed: "database or disk is full" when it found no room,
// "disk I/O error" otherwise.
std::string sqlite_write_failure_text(bool no_room);

class SqliteStatement;

// One open SQLite connection; closed when the object goes away.
class SqliteConnection {
public:
  SqliteConnection() = default;
  ~SqliteConnection();
  SqliteConnection(SqliteConnection&& other) noexcept;
  SqliteConnection& operator=(SqliteConnection&& other) noexcept;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Opens the file named by UTF-8 text with the given flags, extended result codes on.
  static std::expected<SqliteConnection, SqliteError> open(const std::string& path_utf8, int flags);
  // Opens the bytes of a database file as a read-only database in this process's memory; no
  // file is opened or made.
  static std::expected<SqliteConnection, SqliteError> open_image(std::string_view bytes);

  std::expected<void, SqliteError> set_busy_timeout(int milliseconds);
  // Runs a batch of statements that return no rows of interest.
  std::expected<void, SqliteError> execute_batch(const std::string& sql);
  std::expected<SqliteStatement, SqliteError> prepare(std::string_view sql);
  // True outside an explicit transaction.
  bool is_autocommit() const;
  // The current error of the connection.
  SqliteError last_error(int code) const;
  void close();
  sqlite3* handle() const { return db_; }

private:
  sqlite3* db_ = nullptr;
};

// One prepared statement; finalised when the object goes away.
class SqliteStatement {
public:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  std::expected<void, SqliteError> bind_blob(int index, std::string_view bytes);
  std::expected<void, SqliteError> bind_text(int index, std::string_view text);
  // Advances one step: true when a row is ready, false when the statement is done.
  std::expected<bool, SqliteError> step();
  // Runs the statement to its end.
  std::expected<void, SqliteError> execute();

  // Column values of the current row; a value of another type is a wrapper error, which
  // names the column by `reported_as` when given (its place in a narrower query).
  std::expected<std::string, SqliteError> column_blob(int index, int reported_as = -1) const;
  std::expected<std::string, SqliteError> column_text(int index) const;
  std::expected<std::int64_t, SqliteError> column_int(int index) const;

  // The first row's column, or an error when there is no row.
  template <typename Read> auto first_row(Read read) -> decltype(read(*this)) {
    auto row = step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return std::unexpected(no_row_error());
    return read(*this);
  }

  // The wrapper's error for a query that returned no row.
  static SqliteError no_row_error();

private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// A database in this process's memory alone (SQLite's memdb), under a URI that any connection
// of the process that reads URIs can write to, with VACUUM INTO for one; no file is ever opened
// or made for it. Its own connection reads URIs. It holds at most `max_bytes` (a write beyond
// fails as a full disk does) and goes with this object.
class SqliteMemoryDatabase {
public:
  static std::expected<SqliteMemoryDatabase, SqliteError> create(std::int64_t max_bytes);

  // "file:/…?vfs=memdb", a name of this object alone.
  const std::string& uri() const { return uri_; }
  // Its own connection.
  SqliteConnection& connection() { return connection_; }
  // Replaces its content with a page-for-page copy of the main database of `source`, read in
  // one read transaction (SQLite's online backup in a single step).
  std::expected<void, SqliteError> copy_from(SqliteConnection& source);
  // Its content as a database file would hold it.
  std::expected<std::string, SqliteError> bytes();

private:
  SqliteMemoryDatabase(SqliteConnection connection, std::string uri)
      : connection_(std::move(connection)), uri_(std::move(uri)) {}
  SqliteConnection connection_;
  std::string uri_;
};

} // namespace lumbex
