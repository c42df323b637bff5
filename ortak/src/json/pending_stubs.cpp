// Temporary bodies so that dependent modules link while the reader and writers are being finished.
#include "json/error.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"

namespace lumbex::json {

namespace {
Error pending() { return Error{"JSON reader not yet available", std::nullopt}; }
} // namespace

std::string Error::to_string() const {
  if (!position) return message;
  return message + " at line " + std::to_string(position->line) + " column " + std::to_string(position->column);
}
Error custom_error(std::string message) { return Error{std::move(message), std::nullopt}; }
Error missing_field(std::string_view f) { return custom_error("missing field `" + std::string(f) + "`"); }
Error duplicate_field(std::string_view f) { return custom_error("duplicate field `" + std::string(f) + "`"); }
Error unknown_field(std::string_view f, std::span<const std::string_view>) { return custom_error("unknown field `" + std::string(f) + "`"); }
Error unknown_variant(std::string_view v, std::span<const std::string_view>) { return custom_error("unknown variant `" + std::string(v) + "`"); }
Error invalid_type(std::string_view f, std::string_view e) { return custom_error("invalid type: " + std::string(f) + ", expected " + std::string(e)); }
Error invalid_value(std::string_view f, std::string_view e) { return custom_error("invalid value: " + std::string(f) + ", expected " + std::string(e)); }
Error invalid_length(std::size_t n, std::string_view e) { return custom_error("invalid length " + std::to_string(n) + ", expected " + std::string(e)); }
std::string describe_null() { return "null"; }
std::string describe_bool(bool v) { return v ? "boolean `true`" : "boolean `false`"; }
std::string describe_unsigned(std::uint64_t v) { return "integer `" + std::to_string(v) + "`"; }
std::string describe_signed(std::int64_t v) { return "integer `" + std::to_string(v) + "`"; }
std::string describe_float(double v) { return "floating point `" + std::to_string(v) + "`"; }
std::string describe_string(std::string_view s) { return "string \"" + std::string(s) + "\""; }

Result<std::uint8_t> Reader::read_u8() { return std::unexpected(pending()); }
Result<std::uint16_t> Reader::read_u16() { return std::unexpected(pending()); }
Result<std::uint32_t> Reader::read_u32() { return std::unexpected(pending()); }
Result<std::uint64_t> Reader::read_u64() { return std::unexpected(pending()); }
Result<std::uint64_t> Reader::read_usize() { return std::unexpected(pending()); }
Result<std::int64_t> Reader::read_i64() { return std::unexpected(pending()); }
Result<std::optional<std::string>> Reader::read_optional_string() { return std::unexpected(pending()); }
Status read_document(std::string_view, const std::function<Status(Reader&)>&) { return std::unexpected(pending()); }
Status read_in_memory(const Value&, const std::function<Status(Reader&)>&) { return std::unexpected(pending()); }
Result<Value> parse_value(std::string_view) { return std::unexpected(pending()); }

void write_string(std::string& out, std::string_view text) { out += '"'; out += text; out += '"'; }
std::string quote(std::string_view text) { std::string s; write_string(s, text); return s; }
std::string format_f64(double v) { return std::to_string(v); }
std::string format_f32(float v) { return std::to_string(v); }
void TextWriter::begin_object() {}
void TextWriter::key(std::string_view) {}
void TextWriter::end_object() {}
void TextWriter::begin_array() {}
void TextWriter::end_array() {}
void TextWriter::null() {}
void TextWriter::boolean(bool) {}
void TextWriter::unsigned_number(std::uint64_t) {}
void TextWriter::signed_number(std::int64_t) {}
void TextWriter::f64(double) {}
void TextWriter::f32(float) {}
void TextWriter::string(std::string_view) {}
void TextWriter::value(const Value&) {}
void ValueWriter::begin_object() {}
void ValueWriter::key(std::string_view) {}
void ValueWriter::end_object() {}
void ValueWriter::begin_array() {}
void ValueWriter::end_array() {}
void ValueWriter::null() {}
void ValueWriter::boolean(bool) {}
void ValueWriter::unsigned_number(std::uint64_t) {}
void ValueWriter::signed_number(std::int64_t) {}
void ValueWriter::f64(double) {}
void ValueWriter::f32(float) {}
void ValueWriter::string(std::string_view) {}
void ValueWriter::value(const Value&) {}
Value ValueWriter::take() { return std::move(root_); }
std::string write_compact(const Value&) { return {}; }
std::string write_pretty(const Value&) { return {}; }

} // namespace lumbex::json
