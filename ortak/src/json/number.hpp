#pragma once
#include "json/error.hpp"
#include "json/value.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace lumbex::json::detail {

// A JSON number with its lexical class: a non-negative integer, a negative integer, or a float (any
// number with a fraction or exponent, -0, and integers beyond the 64-bit ranges).
struct Number {
  enum class Kind { unsigned_int, signed_int, floating };
  Kind kind = Kind::unsigned_int;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
};

// The number held by a Value (a non-negative number_integer counts as unsigned).
Number number_of(const Value& v);
std::string describe_number(const Number& n);
// How a Value is described in type errors.
std::string describe(const Value& v);

// The typed conversions shared by both readers; errors carry no position.
Result<std::uint64_t> to_unsigned(const Number& n, std::uint64_t max, std::string_view type_name);
Result<std::int64_t> to_signed(const Number& n, std::int64_t min, std::int64_t max, std::string_view type_name);
double to_f64(const Number& n);
float to_f32(const Number& n);
Value to_value(const Number& n);

} // namespace lumbex::json::detail
