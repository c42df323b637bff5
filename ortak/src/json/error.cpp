// The failure templates and value descriptions of serde and serde_json: "invalid type: {}, expected {}"
// with the found value told as null, boolean `true`, integer `5`, floating point `1.0` (ryu's shortest
// form), string "..." (Rust's debug quoting), sequence or map.
#include "json/error.hpp"

#include "json/writer.hpp"

#include <charconv>
#include <cmath>

namespace lumbex::json {

namespace {

// Joins the parts (avoids operator+ chains, which GCC 12 misreads at -O3 under -Werror=restrict).
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto p : parts)
    out.append(p);
  return out;
}

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`" as serde lists the accepted names.
std::string one_of(std::span<const std::string_view> names) {
  std::string out;
  if (names.size() == 2) return cat({"`", names[0], "` or `", names[1], "`"});
  if (names.size() > 2) out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += '`';
    out += names[i];
    out += '`';
  }
  return out;
}

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i, or -1 for a stray byte.
long decode_utf8(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return -1;
  }
  long cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += len;
  return cp;
}

// Characters that Rust's debug quoting writes as \u{...}: controls, format characters, separators
// other than the space, private use and non-characters, and combining marks.
bool escaped_in_debug(long cp) {
  struct Range {
    long lo, hi;
  };
  static constexpr Range ranges[] = {
      {0x00, 0x1F},     {0x7F, 0xA0},       {0xAD, 0xAD},        {0x300, 0x36F},   {0x483, 0x489},   {0x591, 0x5BD},
      {0x600, 0x605},   {0x61C, 0x61C},     {0x6DD, 0x6DD},      {0x70F, 0x70F},   {0x1680, 0x1680}, {0x180E, 0x180E},
      {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},   {0x2000, 0x200F},    {0x2028, 0x202F}, {0x205F, 0x206F}, {0x20D0, 0x20FF},
      {0x3000, 0x3000}, {0xD800, 0xF8FF},   {0xFE00, 0xFE0F},    {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}, {0xFFF0, 0xFFFB},
      {0xFFFE, 0xFFFF}, {0xE0000, 0xE0FFF}, {0xF0000, 0x10FFFF},
  };
  for (const auto& r : ranges)
    if (cp >= r.lo && cp <= r.hi) return true;
  return false;
}

} // namespace

std::string Error::to_string() const {
  if (!position) return message;
  return cat({message, " at line ", std::to_string(position->line), " column ", std::to_string(position->column)});
}

Error custom_error(std::string message) {
  return Error{std::move(message), std::nullopt};
}

Error missing_field(std::string_view field) {
  return custom_error(cat({"missing field `", field, "`"}));
}

Error duplicate_field(std::string_view field) {
  return custom_error(cat({"duplicate field `", field, "`"}));
}

Error unknown_field(std::string_view field, std::span<const std::string_view> expected) {
  if (expected.empty()) return custom_error(cat({"unknown field `", field, "`, there are no fields"}));
  return custom_error(cat({"unknown field `", field, "`, expected ", one_of(expected)}));
}

Error unknown_variant(std::string_view variant, std::span<const std::string_view> expected) {
  if (expected.empty()) return custom_error(cat({"unknown variant `", variant, "`, there are no variants"}));
  return custom_error(cat({"unknown variant `", variant, "`, expected ", one_of(expected)}));
}

Error invalid_type(std::string_view found, std::string_view expected) {
  return custom_error(cat({"invalid type: ", found, ", expected ", expected}));
}

Error invalid_value(std::string_view found, std::string_view expected) {
  return custom_error(cat({"invalid value: ", found, ", expected ", expected}));
}

Error invalid_length(std::size_t length, std::string_view expected) {
  return custom_error(cat({"invalid length ", std::to_string(length), ", expected ", expected}));
}

std::string describe_null() {
  return "null";
}

std::string describe_bool(bool value) {
  return value ? "boolean `true`" : "boolean `false`";
}

std::string describe_unsigned(std::uint64_t v) {
  return cat({"integer `", std::to_string(v), "`"});
}

std::string describe_signed(std::int64_t v) {
  return cat({"integer `", std::to_string(v), "`"});
}

std::string describe_float(double v) {
  if (std::isnan(v)) return "floating point `NaN`";
  if (std::isinf(v)) return v < 0 ? "floating point `-inf`" : "floating point `inf`";
  return cat({"floating point `", format_f64(v), "`"});
}

std::string describe_string(std::string_view s) {
  std::string out = "string \"";
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t start = i;
    const long cp = decode_utf8(s, i);
    switch (cp) {
    case 0:
      out += "\\0";
      continue;
    case '\t':
      out += "\\t";
      continue;
    case '\r':
      out += "\\r";
      continue;
    case '\n':
      out += "\\n";
      continue;
    case '\\':
      out += "\\\\";
      continue;
    case '"':
      out += "\\\"";
      continue;
    default:
      break;
    }
    if (cp >= 0 && escaped_in_debug(cp)) {
      char hex[16];
      auto end = std::to_chars(hex, hex + sizeof hex, cp, 16).ptr;
      out += "\\u{";
      out.append(hex, end);
      out += '}';
    } else {
      out.append(s.substr(start, i - start));
    }
  }
  out += '"';
  return out;
}

} // namespace lumbex::json
