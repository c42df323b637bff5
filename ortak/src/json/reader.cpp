// The reader's shared parts: the typed conveniences over the primitive reads and the generic entries.
#include "json/reader.hpp"

#include "json/number.hpp"

#include <limits>

namespace lumbex::json {

namespace {
template <class T> Result<T> narrow(Result<std::uint64_t> v) {
  if (!v) return std::unexpected(std::move(v).error());
  return static_cast<T>(*v);
}
} // namespace

Result<std::uint8_t> Reader::read_u8() {
  return narrow<std::uint8_t>(read_unsigned(std::numeric_limits<std::uint8_t>::max(), "u8"));
}

Result<std::uint16_t> Reader::read_u16() {
  return narrow<std::uint16_t>(read_unsigned(std::numeric_limits<std::uint16_t>::max(), "u16"));
}

Result<std::uint32_t> Reader::read_u32() {
  return narrow<std::uint32_t>(read_unsigned(std::numeric_limits<std::uint32_t>::max(), "u32"));
}

Result<std::uint64_t> Reader::read_u64() {
  return read_unsigned(std::numeric_limits<std::uint64_t>::max(), "u64");
}

Result<std::uint64_t> Reader::read_usize() {
  return read_unsigned(std::numeric_limits<std::uint64_t>::max(), "usize");
}

Result<std::int64_t> Reader::read_i64() {
  return read_signed(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), "i64");
}

Result<std::optional<std::string>> Reader::read_optional_string() {
  return read_optional([](Reader& r) { return r.read_string(); });
}

Status Reader::read_map(std::string_view expecting,
                        const std::function<Status(std::string_view key, Reader& value)>& member) {
  StructForms forms;
  forms.member = member;
  return read_struct(expecting, forms);
}

std::string describe_value(const Value& value) {
  return detail::describe(value);
}

Result<Value> parse_value(std::string_view text) {
  return read_text(text, [](Reader& r) { return r.read_value(); });
}

} // namespace lumbex::json
