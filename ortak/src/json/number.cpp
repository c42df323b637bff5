// Number classes and their conversions, as serde's primitive visitors accept or refuse them.
#include "json/number.hpp"

namespace lumbex::json::detail {

Number number_of(const Value& v) {
  Number n;
  if (v.is_number_unsigned()) {
    n.u = v.get<std::uint64_t>();
  } else if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i >= 0)
      n.u = static_cast<std::uint64_t>(i);
    else {
      n.kind = Number::Kind::signed_int;
      n.i = i;
    }
  } else {
    n.kind = Number::Kind::floating;
    n.f = v.get<double>();
  }
  return n;
}

std::string describe_number(const Number& n) {
  switch (n.kind) {
  case Number::Kind::unsigned_int:
    return describe_unsigned(n.u);
  case Number::Kind::signed_int:
    return describe_signed(n.i);
  case Number::Kind::floating:
    return describe_float(n.f);
  }
  return {};
}

std::string describe(const Value& v) {
  switch (v.type()) {
  case Value::value_t::null:
    return describe_null();
  case Value::value_t::boolean:
    return describe_bool(v.get<bool>());
  case Value::value_t::number_unsigned:
  case Value::value_t::number_integer:
  case Value::value_t::number_float:
    return describe_number(number_of(v));
  case Value::value_t::string:
    return describe_string(v.get_ref<const std::string&>());
  case Value::value_t::array:
    return describe_sequence();
  default:
    return describe_map();
  }
}

Result<std::uint64_t> to_unsigned(const Number& n, std::uint64_t max, std::string_view type_name) {
  switch (n.kind) {
  case Number::Kind::unsigned_int:
    if (n.u <= max) return n.u;
    return std::unexpected(invalid_value(describe_unsigned(n.u), type_name));
  case Number::Kind::signed_int:
    return std::unexpected(invalid_value(describe_signed(n.i), type_name));
  case Number::Kind::floating:
    break;
  }
  return std::unexpected(invalid_type(describe_float(n.f), type_name));
}

Result<std::int64_t> to_signed(const Number& n, std::int64_t min, std::int64_t max, std::string_view type_name) {
  switch (n.kind) {
  case Number::Kind::unsigned_int:
    if (n.u <= static_cast<std::uint64_t>(max)) return static_cast<std::int64_t>(n.u);
    return std::unexpected(invalid_value(describe_unsigned(n.u), type_name));
  case Number::Kind::signed_int:
    if (n.i >= min && n.i <= max) return n.i;
    return std::unexpected(invalid_value(describe_signed(n.i), type_name));
  case Number::Kind::floating:
    break;
  }
  return std::unexpected(invalid_type(describe_float(n.f), type_name));
}

double to_f64(const Number& n) {
  switch (n.kind) {
  case Number::Kind::unsigned_int:
    return static_cast<double>(n.u);
  case Number::Kind::signed_int:
    return static_cast<double>(n.i);
  case Number::Kind::floating:
    break;
  }
  return n.f;
}

float to_f32(const Number& n) {
  switch (n.kind) {
  case Number::Kind::unsigned_int:
    return static_cast<float>(n.u);
  case Number::Kind::signed_int:
    return static_cast<float>(n.i);
  case Number::Kind::floating:
    break;
  }
  return static_cast<float>(n.f);
}

Value to_value(const Number& n) {
  switch (n.kind) {
  case Number::Kind::unsigned_int:
    return Value(n.u);
  case Number::Kind::signed_int:
    return Value(n.i);
  case Number::Kind::floating:
    break;
  }
  return Value(n.f);
}

} // namespace lumbex::json::detail
