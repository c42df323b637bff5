#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumbex::json {

// Where a text reader stopped: line counted from 1, column in bytes from the start of that line.
struct Position {
  std::size_t line = 0;
  std::size_t column = 0;
  bool operator==(const Position&) const = default;
};

// A reading failure: the message and, when text was read, the position where reading stopped.
struct Error {
  std::string message;
  std::optional<Position> position;

  // The message, followed by " at line L column C" when the error is positioned.
  std::string to_string() const;
  bool operator==(const Error&) const = default;
};

template <class T> using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

// The reader's failure templates. Errors made here carry no position; the text reader adds the
// position where reading stopped when the error leaves the value being read.
Error custom_error(std::string message);
Error missing_field(std::string_view field);
Error duplicate_field(std::string_view field);
// "unknown field `{}`, expected ..." listing the accepted names (`a`, `a` or `b`, one of `a`, `b`, `c`).
Error unknown_field(std::string_view field, std::span<const std::string_view> expected);
Error unknown_variant(std::string_view variant, std::span<const std::string_view> expected);
// `found` is a description made by the describe_* functions below.
Error invalid_type(std::string_view found, std::string_view expected);
Error invalid_value(std::string_view found, std::string_view expected);
Error invalid_length(std::size_t length, std::string_view expected);

// Descriptions of a value met where another was expected, in the reader's words.
std::string describe_null();                     // null
std::string describe_bool(bool value);           // boolean `true`
std::string describe_unsigned(std::uint64_t v);  // integer `5`
std::string describe_signed(std::int64_t v);     // integer `-1`
std::string describe_float(double v);            // floating point `1000.0`
std::string describe_string(std::string_view s); // string "text" (quoted and escaped as a debug text)
inline std::string describe_sequence() {
  return "sequence";
}
inline std::string describe_map() {
  return "map";
}

} // namespace lumbex::json
