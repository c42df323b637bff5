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
};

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


} // namespace lumbex
