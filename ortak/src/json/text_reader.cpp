// The reader over JSON text. It reproduces serde_json's deserializer over a byte slice: the same
// syntax errors, the same points where an error is positioned (a syntax error where the fault is, or
// just past the byte looked at; a record's own error where reading stopped when it leaves the value),
// and a nesting limit of 128 levels (the 128th nested array or object is refused). Unlike serde_json,
// skipped values obey the nesting limit and their strings must be valid UTF-8 too.
#include "json/number.hpp"
#include "json/reader.hpp"
#include "text/utf.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace lumbex::json {

namespace {

using detail::Number;

// Arrays and objects may nest 128 levels deep; the 129th opening bracket is refused.
constexpr int depth_limit = 128;

bool is_digit(std::optional<unsigned char> c) {
  return c && *c >= '0' && *c <= '9';
}

// Whether a number token that does not fit a double is too large (true) or too small (false).
bool is_overflow(std::string_view token) {
  // Finds the decimal exponent of the first significant digit and adds the written exponent; a
  // positive sum means too large. The position counts integer digits from the first nonzero one,
  // or, when the integer part is all zeros, is minus the zeros right after the point. For 123e400
  // that is 3 + 400 > 0, so it is too large; for 0.001e-400 it is -2 - 400 < 0, so it is too
  // small.
  std::size_t i = token.front() == '-' ? 1 : 0;
  long position = 0; // decimal position of the first significant digit
  bool seen = false, in_fraction = false;
  long fraction_zeros = 0;
  for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i) {
    const char c = token[i];
    if (c == '.') {
      in_fraction = true;
    } else if (!in_fraction) {
      if (seen || c != '0') {
        seen = true;
        ++position;
      }
    } else if (!seen) {
      if (c == '0')
        ++fraction_zeros;
      else
        seen = true;
    }
  }
  if (position == 0) position = -fraction_zeros;
  long exponent = 0;
  // Only tokens that parse_number already accepted reach here, so an 'e' is always followed by an
  // optional sign and at least one digit.
  if (i < token.size()) {
    ++i;
    bool negative = false;
    if (token[i] == '+' || token[i] == '-') negative = token[i++] == '-';
    // Exponent digits accumulate with a cap of 100000000, so a long run of digits cannot overflow
    // the long.
    for (; i < token.size(); ++i)
      exponent = std::min(exponent * 10 + (token[i] - '0'), 100000000L);
    if (negative) exponent = -exponent;
  }
  return position + exponent > 0;
}

class TextReader;

// The elements of an array in the text, handed out one at a time.
class TextItems final : public Items {
public:
  // The element reader handed out is the array's own TextReader, so elements are read in place
  // from the same cursor.
  explicit TextItems(TextReader& r) : r_(r) {}
  Result<Reader*> next() override;

private:
  TextReader& r_;
  // The first element has no comma before it; next_element clears this once the first element is
  // reached.
  bool first_ = true;
};

// A single cursor i_ moves forward through the text. Each public read first calls prepare() to
// take a pending colon, skips white space, and leaves i_ just past the value it read. Entering an
// array or object counts remaining_depth_ down, and leaving counts it back up.
class TextReader final : public Reader {
public:
  // Only a view is kept, so the text must outlive the reader and every Deferred made from it.
  explicit TextReader(std::string_view text) : s_(text) {}

  Result<bool> read_bool() override;
  Result<std::string> read_string() override;
  Result<std::uint64_t> read_unsigned(std::uint64_t max, std::string_view type_name) override;
  Result<std::int64_t> read_signed(std::int64_t min, std::int64_t max, std::string_view type_name) override;
  Result<double> read_f64() override;
  Result<float> read_f32() override;
  Result<bool> take_null() override;
  Result<Value> read_value() override;
  Status skip_value() override;
  Result<Deferred> defer() override;
  Status read_struct(std::string_view expecting, const StructForms& forms) override;
  Status read_seq(std::string_view expecting, const std::function<Status(Reader& element)>& element) override;
  Result<std::size_t> read_unit_variant(std::span<const std::string_view> variants) override;

  // Gives an error without position the position where reading stopped.
  Error positioned(Error e) const {
    if (!e.position) e.position = position_of(i_);
    return e;
  }
  // After the document's value only white space may follow.
  Status finish() {
    if (skip_ws()) return std::unexpected(peek_error("trailing characters"));
    return {};
  }
  // The prelude of the next array element: false at the closing bracket.
  Result<bool> next_element(bool& first);

private:
  // Bytes are returned as unsigned char so bytes at or above 0x80 compare as positive values; the
  // end of text is nullopt.
  std::optional<unsigned char> peek() const {
    if (i_ < s_.size()) return static_cast<unsigned char>(s_[i_]);
    return std::nullopt;
  }
  void eat() { ++i_; }
  std::optional<unsigned char> next_char() {
    auto c = peek();
    if (c) ++i_;
    return c;
  }
  // Only space, LF, tab and CR count as white space; the next byte is returned without being
  // consumed.
  std::optional<unsigned char> skip_ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r'))
      ++i_;
    return peek();
  }
  Position position_of(std::size_t index) const {
    const auto before = s_.substr(0, index);
    const auto nl = before.rfind('\n');
    const std::size_t line_start = nl == std::string_view::npos ? 0 : nl + 1;
    return Position{1 + static_cast<std::size_t>(std::count(before.begin(), before.begin() + line_start, '\n')),
                    index - line_start};
  }
  Error error(std::string_view message) const { return Error{std::string(message), position_of(i_)}; }
  // Positions one past the cursor, clamped to the text's end. With "ab\ncd" and i_ at 3, index 4
  // gives column 1, the 1-based column of the byte at i_.
  Error peek_error(std::string_view message) const {
    return Error{std::string(message), position_of(std::min(s_.size(), i_ + 1))};
  }

  Status prepare();
  Status parse_colon();
  Status parse_ident(std::string_view rest);
  Status parse_str(std::string& out);
  Status parse_escape(std::string& out);
  Result<std::uint16_t> decode_hex();
  Result<Number> parse_number(bool positive, bool convert);
  Result<Number> read_number(std::string_view expecting);
  Error peek_invalid_type(std::string_view expecting);
  Status enter();
  // Undoes one enter(); it is called once the contents are read and before the closing bracket is
  // checked.
  void leave() { ++remaining_depth_; }
  Status end_seq();
  Status end_map();
  // The prelude of the next array element or object member: its first byte, none at `close`.
  Result<std::optional<unsigned char>> next_entry(bool& first, char close);
  Result<std::optional<std::string>> next_key(bool& first);
  Status visit_map(const StructForms& forms);
  Status any(Value* out);
  Result<std::size_t> variant_identifier(std::span<const std::string_view> variants);

  std::string_view s_;
  // Index of the next unread byte; it only grows, except in a deferred reader that starts part-way
  // through.
  std::size_t i_ = 0;
  // Starts at depth_limit; enter() refuses when it is already 0.
  int remaining_depth_ = depth_limit;
  bool colon_pending_ = false; // a member's key was read and its ":" not yet
};

// At the closing bracket this returns null and leaves the ']' unconsumed for end_seq.
Result<Reader*> TextItems::next() {
  auto has = r_.next_element(first_);
  if (!has) return std::unexpected(std::move(has).error());
  if (!*has) return nullptr;
  return &r_;
}

// Every public read calls this first, so a reader of a member's value consumes the ':' that
// visit_map left behind.
Status TextReader::prepare() {
  if (!colon_pending_) return {};
  colon_pending_ = false;
  return parse_colon();
}

// Errors are positioned one past the cursor, and the end of text gets the object EOF message.
Status TextReader::parse_colon() {
  const auto p = skip_ws();
  if (p == ':') {
    eat();
    return {};
  }
  if (p) return std::unexpected(peek_error("expected `:`"));
  return std::unexpected(peek_error("EOF while parsing an object"));
}

// Each byte is consumed before it is compared, so a mismatch is positioned just past the wrong
// byte. "nul" at the end of the text gives the EOF error instead.
Status TextReader::parse_ident(std::string_view rest) {
  for (char expected : rest) {
    const auto c = next_char();
    if (!c) return std::unexpected(error("EOF while parsing a value"));
    if (*c != static_cast<unsigned char>(expected)) return std::unexpected(error("expected ident"));
  }
  return {};
}

// Called with the opening quote already consumed. Runs of plain bytes are copied in bulk, and each
// stop is at a quote, a backslash, a byte below 0x20 or the end of text.
Status TextReader::parse_str(std::string& out) {
  out.clear();
  for (;;) {
    const std::size_t run = i_;
    while (i_ < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"' || c == '\\' || c < 0x20) break;
      ++i_;
    }
    out.append(s_.substr(run, i_ - run));
    if (i_ == s_.size()) return std::unexpected(error("EOF while parsing a string"));
    const char c = s_[i_++];
    if (c == '"') {
      // The check covers the whole decoded string, escapes included, so invalid raw bytes anywhere
      // in it fail here, positioned just past the closing quote.
      if (!is_valid_utf8(out)) return std::unexpected(error("invalid unicode code point"));
      return {};
    }
    // The byte that stopped the run was already consumed, so a raw control byte is positioned just
    // past itself.
    if (c != '\\') return std::unexpected(error("control character (\\u0000-\\u001F) found while parsing a string"));
    if (auto st = parse_escape(out); !st) return st;
  }
}

Result<std::uint16_t> TextReader::decode_hex() {
  // With fewer than four bytes left, the cursor jumps to the end so the EOF error is positioned
  // there.
  if (s_.size() - i_ < 4) {
    i_ = s_.size();
    return std::unexpected(error("EOF while parsing a string"));
  }
  std::uint16_t n = 0;
  const auto hex = s_.substr(i_, 4);
  i_ += 4;
  for (char c : hex) {
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return std::unexpected(error("invalid escape"));
    // Four hex digits reach at most 0xFFFF, so the value fits in 16 bits.
    n = static_cast<std::uint16_t>(n * 16 + d);
  }
  return n;
}

Status TextReader::parse_escape(std::string& out) {
  const auto c = next_char();
  if (!c) return std::unexpected(error("EOF while parsing a string"));
  switch (*c) {
  case '"':
    out += '"';
    return {};
  case '\\':
    out += '\\';
    return {};
  case '/':
    out += '/';
    return {};
  case 'b':
    out += '\b';
    return {};
  case 'f':
    out += '\f';
    return {};
  case 'n':
    out += '\n';
    return {};
  case 'r':
    out += '\r';
    return {};
  case 't':
    out += '\t';
    return {};
  case 'u':
    break;
  default:
    return std::unexpected(error("invalid escape"));
  }
  auto n = decode_hex();
  if (!n) return std::unexpected(std::move(n).error());
  std::uint32_t cp = *n;
  // A code unit in DC00–DFFF with no high half before it is refused.
  if (cp >= 0xDC00 && cp <= 0xDFFF) return std::unexpected(error("lone leading surrogate in hex escape"));
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    for (char expected : {'\\', 'u'}) {
      const auto p = peek();
      if (!p) return std::unexpected(error("EOF while parsing a string"));
      // The byte is consumed before the comparison, so "unexpected end of hex escape" is
      // positioned just past the wrong byte.
      eat();
      if (*p != static_cast<unsigned char>(expected)) return std::unexpected(error("unexpected end of hex escape"));
    }
    auto n2 = decode_hex();
    if (!n2) return std::unexpected(std::move(n2).error());
    if (*n2 < 0xDC00 || *n2 > 0xDFFF) return std::unexpected(error("lone leading surrogate in hex escape"));
    cp = (((cp - 0xD800) << 10) | (*n2 - 0xDC00u)) + 0x10000;
  }
  append_utf8(out, static_cast<char32_t>(cp));
  return {};
}

// A number after its optional minus sign (already consumed). `convert` false only checks the syntax.
Result<Number> TextReader::parse_number(bool positive, bool convert) {
  // The token starts at the minus sign, which the caller has consumed, so from_chars and
  // is_overflow see the sign.
  const std::size_t start = i_ - (positive ? 0 : 1);
  const auto first = next_char();
  if (!first) return std::unexpected(error("EOF while parsing a value"));
  std::uint64_t significand = 0;
  bool is_float = false;
  if (*first == '0') {
    // A leading zero followed by another digit, as in "01", is refused and positioned at the
    // second digit.
    if (is_digit(peek())) return std::unexpected(peek_error("invalid number"));
  } else if (*first >= '1' && *first <= '9') {
    significand = *first - '0';
    while (is_digit(peek())) {
      const unsigned d = *peek() - '0';
      eat();
      // Once another digit would overflow 64 bits, the number becomes a float and digits are still
      // consumed. For 18446744073709551615 the last step has (max - 5) / 10 equal to the
      // significand and still fits; 18446744073709551616 has a limit one lower and becomes a
      // float.
      if (significand > (std::numeric_limits<std::uint64_t>::max() - d) / 10)
        is_float = true;
      else
        significand = significand * 10 + d;
    }
  } else {
    return std::unexpected(error("invalid number"));
  }
  if (peek() == '.') {
    eat();
    // A point needs at least one digit after it; "1." fails, with an EOF error when the text ends
    // there.
    if (!is_digit(peek())) {
      if (peek()) return std::unexpected(peek_error("invalid number"));
      return std::unexpected(peek_error("EOF while parsing a value"));
    }
    while (is_digit(peek()))
      eat();
    is_float = true;
  }
  if (peek() == 'e' || peek() == 'E') {
    eat();
    if (peek() == '+' || peek() == '-') eat();
    const auto d = next_char();
    if (!d) return std::unexpected(error("EOF while parsing a value"));
    if (*d < '0' || *d > '9') return std::unexpected(error("invalid number"));
    while (is_digit(peek()))
      eat();
    is_float = true;
  }
  Number n;
  // Integers without a fraction or exponent keep their class. Non-negative ones stay unsigned; the
  // one exception is "-0", which becomes floating -0.0.
  if (!is_float) {
    constexpr std::uint64_t min_magnitude = std::uint64_t{1} << 63;
    if (positive) {
      n.u = significand;
    } else if (significand == 0) {
      n.kind = Number::Kind::floating;
      n.f = -0.0;
    } else if (significand <= min_magnitude) {
      n.kind = Number::Kind::signed_int;
      n.i = significand == min_magnitude ? std::numeric_limits<std::int64_t>::min()
                                         : -static_cast<std::int64_t>(significand);
    } else {
      // Negative integers beyond int64 become doubles.
      n.kind = Number::Kind::floating;
      n.f = -static_cast<double>(significand);
    }
    return n;
  }
  n.kind = Number::Kind::floating;
  // In check-only mode the float is not converted, so a float never fails here for being out of
  // range.
  if (!convert) return n;
  const auto token = s_.substr(start, i_ - start);
  const auto res = std::from_chars(token.data(), token.data() + token.size(), n.f);
  // When from_chars reports out of range, an overflow is an error, and an underflow becomes a zero
  // with the token's sign.
  if (res.ec == std::errc::result_out_of_range) {
    if (is_overflow(token)) return std::unexpected(error("number out of range"));
    n.f = positive ? 0.0 : -0.0;
  }
  return n;
}

// A number where a number is expected; anything else fails as an invalid type.
Result<Number> TextReader::read_number(std::string_view expecting) {
  // Only '-' or a digit starts a number; anything else gets an invalid-type error that describes
  // what was actually found.
  if (auto st = prepare(); !st) return std::unexpected(std::move(st).error());
  const auto p = skip_ws();
  if (!p) return std::unexpected(peek_error("EOF while parsing a value"));
  if (*p == '-') {
    eat();
    return parse_number(false, true);
  }
  if (is_digit(p)) return parse_number(true, true);
  return std::unexpected(peek_invalid_type(expecting));
}

// The offending scalar is parsed in full so the error can describe it, and the cursor ends past
// it. If the scalar is itself malformed, that syntax error is returned instead. Arrays and objects
// are not consumed.
Error TextReader::peek_invalid_type(std::string_view expecting) {
  Error err;
  const auto p = peek();
  if (p == 'n' || p == 't' || p == 'f') {
    eat();
    const std::string_view rest = *p == 'n' ? "ull" : *p == 't' ? "rue" : "alse";
    if (auto st = parse_ident(rest); !st) return std::move(st).error();
    err = invalid_type(*p == 'n' ? describe_null() : describe_bool(*p == 't'), expecting);
  } else if (p == '-' || is_digit(p)) {
    if (*p == '-') eat();
    auto n = parse_number(*p != '-', true);
    if (!n) return std::move(n).error();
    err = invalid_type(detail::describe_number(*n), expecting);
  } else if (p == '"') {
    eat();
    std::string s;
    if (auto st = parse_str(s); !st) return std::move(st).error();
    err = invalid_type(describe_string(s), expecting);
  } else if (p == '[') {
    err = invalid_type(describe_sequence(), expecting);
  } else if (p == '{') {
    err = invalid_type(describe_map(), expecting);
  } else {
    return peek_error("expected value");
  }
  // An invalid-type error carries no position of its own, so it gets the cursor, which is just
  // past the scalar.
  return positioned(std::move(err));
}

// Checked before the bracket is consumed, so the error points just past the bracket. From 128, 128
// enters reach 0 and the 129th is refused.
Status TextReader::enter() {
  if (remaining_depth_ == 0) return std::unexpected(peek_error("recursion limit exceeded"));
  --remaining_depth_;
  return {};
}

Status TextReader::end_seq() {
  const auto p = skip_ws();
  if (p == ']') {
    eat();
    return {};
  }
  if (p == ',') {
    eat();
    // A comma followed by ']' is a trailing comma; a comma followed by more elements means the
    // reader stopped early, which is trailing characters.
    if (skip_ws() == ']') return std::unexpected(peek_error("trailing comma"));
    return std::unexpected(peek_error("trailing characters"));
  }
  if (p) return std::unexpected(peek_error("trailing characters"));
  return std::unexpected(peek_error("EOF while parsing a list"));
}

Status TextReader::end_map() {
  const auto p = skip_ws();
  if (p == '}') {
    eat();
    return {};
  }
  // A comma here is reported as a trailing comma no matter what follows it.
  if (p == ',') return std::unexpected(peek_error("trailing comma"));
  if (p) return std::unexpected(peek_error("trailing characters"));
  return std::unexpected(peek_error("EOF while parsing an object"));
}

// The close byte is left unconsumed. Each entry after the first needs a comma, and a comma
// directly before the close byte is a trailing comma. The returned byte is the entry's first byte,
// not yet consumed.
Result<std::optional<unsigned char>> TextReader::next_entry(bool& first, char close) {
  const bool list = close == ']';
  auto p = skip_ws();
  if (!p) return std::unexpected(peek_error(list ? "EOF while parsing a list" : "EOF while parsing an object"));
  if (*p == static_cast<unsigned char>(close)) return std::nullopt;
  // A ',' before the first entry is returned as that entry's first byte, and the value reader then
  // fails on it.
  if (*p == ',' && !first) {
    eat();
    p = skip_ws();
  } else if (first) {
    first = false;
  } else {
    return std::unexpected(peek_error(list ? "expected `,` or `]`" : "expected `,` or `}`"));
  }
  if (!p) return std::unexpected(peek_error("EOF while parsing a value"));
  if (*p == static_cast<unsigned char>(close)) return std::unexpected(peek_error("trailing comma"));
  return p;
}

Result<bool> TextReader::next_element(bool& first) {
  auto p = next_entry(first, ']');
  if (!p) return std::unexpected(std::move(p).error());
  return p->has_value();
}

Result<std::optional<std::string>> TextReader::next_key(bool& first) {
  auto next = next_entry(first, '}');
  if (!next) return std::unexpected(std::move(next).error());
  if (!*next) return std::nullopt;
  // Keys are parsed as strings, with UTF-8 validation; any other first byte is refused.
  if (**next == '"') {
    eat();
    std::string key;
    if (auto st = parse_str(key); !st) return std::unexpected(std::move(st).error());
    return key;
  }
  return std::unexpected(peek_error("key must be a string"));
}

// Any value, built into *out, or only checked when out is null.
Status TextReader::any(Value* out) {
  const auto p = skip_ws();
  if (!p) return std::unexpected(peek_error("EOF while parsing a value"));
  switch (*p) {
  case 'n':
  case 't':
  case 'f': {
    eat();
    if (auto st = parse_ident(*p == 'n' ? "ull" : *p == 't' ? "rue" : "alse"); !st) return st;
    if (out) *out = *p == 'n' ? Value(nullptr) : Value(*p == 't');
    return {};
  }
  case '"': {
    eat();
    std::string s;
    if (auto st = parse_str(s); !st) return st;
    if (out) *out = Value(std::move(s));
    return {};
  }
  case '[': {
    if (auto st = enter(); !st) return st;
    eat();
    if (out) *out = Value::array();
    bool first = true;
    for (;;) {
      auto has = next_element(first);
      if (!has) return std::unexpected(std::move(has).error());
      if (!*has) break;
      Value element;
      // A null out is passed down, so a skipped container builds nothing at any depth.
      if (auto st = any(out ? &element : nullptr); !st) return st;
      if (out) out->push_back(std::move(element));
    }
    leave();
    return end_seq();
  }
  case '{': {
    if (auto st = enter(); !st) return st;
    eat();
    if (out) *out = Value::object();
    bool first = true;
    for (;;) {
      auto key = next_key(first);
      if (!key) return std::unexpected(std::move(key).error());
      if (!*key) break;
      if (auto st = parse_colon(); !st) return st;
      Value member;
      if (auto st = any(out ? &member : nullptr); !st) return st;
      // If a key occurs twice, the later value overwrites the earlier one.
      if (out) (*out)[std::move(**key)] = std::move(member);
    }
    leave();
    return end_map();
  }
  default:
    break;
  }
  if (*p == '-' || is_digit(p)) {
    if (*p == '-') eat();
    auto n = parse_number(*p != '-', out != nullptr);
    if (!n) return std::unexpected(std::move(n).error());
    if (out) *out = detail::to_value(*n);
    return {};
  }
  return std::unexpected(peek_error("expected value"));
}

Result<bool> TextReader::read_bool() {
  if (auto st = prepare(); !st) return std::unexpected(std::move(st).error());
  const auto p = skip_ws();
  if (!p) return std::unexpected(peek_error("EOF while parsing a value"));
  if (*p == 't' || *p == 'f') {
    eat();
    if (auto st = parse_ident(*p == 't' ? "rue" : "alse"); !st) return std::unexpected(std::move(st).error());
    return *p == 't';
  }
  return std::unexpected(peek_invalid_type("a boolean"));
}

Result<std::string> TextReader::read_string() {
  if (auto st = prepare(); !st) return std::unexpected(std::move(st).error());
  const auto p = skip_ws();
  if (!p) return std::unexpected(peek_error("EOF while parsing a value"));
  if (*p != '"') return std::unexpected(peek_invalid_type("a string"));
  eat();
  std::string s;
  if (auto st = parse_str(s); !st) return std::unexpected(std::move(st).error());
  return s;
}

Result<std::uint64_t> TextReader::read_unsigned(std::uint64_t max, std::string_view type_name) {
  auto n = read_number(type_name);
  if (!n) return std::unexpected(std::move(n).error());
  auto v = detail::to_unsigned(*n, max, type_name);
  if (!v) return std::unexpected(positioned(std::move(v).error()));
  return v;
}

Result<std::int64_t> TextReader::read_signed(std::int64_t min, std::int64_t max, std::string_view type_name) {
  auto n = read_number(type_name);
  if (!n) return std::unexpected(std::move(n).error());
  auto v = detail::to_signed(*n, min, max, type_name);
  if (!v) return std::unexpected(positioned(std::move(v).error()));
  return v;
}

Result<double> TextReader::read_f64() {
  auto n = read_number("f64");
  if (!n) return std::unexpected(std::move(n).error());
  return detail::to_f64(*n);
}

Result<float> TextReader::read_f32() {
  auto n = read_number("f32");
  if (!n) return std::unexpected(std::move(n).error());
  return detail::to_f32(*n);
}

Result<bool> TextReader::take_null() {
  if (auto st = prepare(); !st) return std::unexpected(std::move(st).error());
  // Nothing is consumed unless the next byte is 'n'. After that the rest must spell "ull", so a
  // stray 'n' is an error, not a false.
  if (skip_ws() != 'n') return false;
  eat();
  if (auto st = parse_ident("ull"); !st) return std::unexpected(std::move(st).error());
  return true;
}

Result<Value> TextReader::read_value() {
  if (auto st = prepare(); !st) return std::unexpected(std::move(st).error());
  Value v;
  // Depth is counted here as well, so a built value obeys the same nesting limit.
  if (auto st = any(&v); !st) return std::unexpected(std::move(st).error());
  return v;
}

Status TextReader::skip_value() {
  if (auto st = prepare(); !st) return st;
  // Skipping checks the full syntax through any(nullptr): nesting limit, string UTF-8 and number
  // syntax included.
  return any(nullptr);
}

// The value is skipped now, so syntax errors surface at once. The closure remembers the start and
// the depth left, and replays the value later with a fresh reader over the same text.
Result<Deferred> TextReader::defer() {
  if (auto st = prepare(); !st) return std::unexpected(std::move(st).error());
  skip_ws();
  const std::size_t start = i_;
  const int depth = remaining_depth_;
  if (auto st = any(nullptr); !st) return std::unexpected(std::move(st).error());
  const std::string_view text = s_;
  // Only a string_view is captured, so the text must still be alive whenever the Deferred is run.
  return Deferred([text, start, depth](const std::function<Status(Reader&)>& read) -> Status {
    TextReader later(text);
    later.i_ = start;
    later.remaining_depth_ = depth;
    // A failing replay is positioned where the fresh reader stopped, within the original text.
    if (auto st = read(later); !st) return std::unexpected(later.positioned(std::move(st).error()));
    return {};
  });
}

// Each key is read here, but its colon is left for the member callback's own read, through
// colon_pending_. If the callback returns without reading, the flag is still set and the value is
// skipped, with the colon taken by skip_value's prepare().
Status TextReader::visit_map(const StructForms& forms) {
  bool first = true;
  for (;;) {
    auto key = next_key(first);
    if (!key) return std::unexpected(std::move(key).error());
    if (!*key) break;
    colon_pending_ = true;
    if (auto st = forms.member(**key, *this); !st) {
      // Cleared so that a later prepare() on a failed path does not look for a colon that is no
      // longer next.
      colon_pending_ = false;
      return st;
    }
    if (colon_pending_) {
      if (auto st = skip_value(); !st) return st;
    }
  }
  // forms.end runs after the last member, before the closing '}' is consumed by end_map.
  return forms.end ? forms.end() : Status{};
}

Status TextReader::read_struct(std::string_view expecting, const StructForms& forms) {
  if (auto st = prepare(); !st) return st;
  const auto p = skip_ws();
  if (!p) return std::unexpected(peek_error("EOF while parsing a value"));
  Status body, end;
  // The array form is tried only when forms.array is set; otherwise '[' falls through to an
  // invalid-type error.
  if (*p == '[' && forms.array) {
    if (auto st = enter(); !st) return st;
    eat();
    TextItems items(*this);
    body = forms.array(items);
    leave();
    // The closing bracket is checked even when the callback stopped early. Leftover elements then
    // fail as trailing characters.
    end = end_seq();
  } else if (*p == '{') {
    if (auto st = enter(); !st) return st;
    eat();
    body = visit_map(forms);
    leave();
    end = end_map();
  } else {
    return std::unexpected(peek_invalid_type(expecting));
  }
  // A callback error takes precedence over the closing check, and if it has no position it gets
  // the cursor after end_seq has run.
  if (!body) return std::unexpected(positioned(std::move(body).error()));
  return end;
}

// Each element is read through this same reader. The loop ends at ']', on a prelude error, or on
// the first callback error, and the closing bracket is then checked as in read_struct.
Status TextReader::read_seq(std::string_view expecting, const std::function<Status(Reader& element)>& element) {
  if (auto st = prepare(); !st) return st;
  const auto p = skip_ws();
  if (!p) return std::unexpected(peek_error("EOF while parsing a value"));
  if (*p != '[') return std::unexpected(peek_invalid_type(expecting));
  if (auto st = enter(); !st) return st;
  eat();
  Status body;
  bool first = true;
  for (;;) {
    auto has = next_element(first);
    if (!has) {
      body = std::unexpected(std::move(has).error());
      break;
    }
    if (!*has) break;
    body = element(*this);
    if (!body) break;
  }
  leave();
  const Status end = end_seq();
  if (!body) return std::unexpected(positioned(std::move(body).error()));
  return end;
}

// The name of a variant as a JSON string.
Result<std::size_t> TextReader::variant_identifier(std::span<const std::string_view> variants) {
  // The name is decoded like any string, escapes included, before it is compared with the variant
  // names.
  const auto p = skip_ws();
  if (!p) return std::unexpected(peek_error("EOF while parsing a value"));
  if (*p != '"') return std::unexpected(peek_invalid_type("variant identifier"));
  eat();
  std::string name;
  if (auto st = parse_str(name); !st) return std::unexpected(std::move(st).error());
  for (std::size_t i = 0; i < variants.size(); ++i)
    if (variants[i] == name) return i;
  // An unknown name is positioned just past the string.
  return std::unexpected(positioned(unknown_variant(name, variants)));
}

// A unit variant is either "Name" or {"Name": null}, with exactly one member.
Result<std::size_t> TextReader::read_unit_variant(std::span<const std::string_view> variants) {
  if (auto st = prepare(); !st) return std::unexpected(std::move(st).error());
  const auto p = skip_ws();
  if (!p) return std::unexpected(peek_error("EOF while parsing a value"));
  if (*p == '"') return variant_identifier(variants);
  // Any first byte other than a quote or '{' gets "expected value", not an invalid-type error.
  if (*p != '{') return std::unexpected(peek_error("expected value"));
  if (auto st = enter(); !st) return std::unexpected(std::move(st).error());
  eat();
  auto index = variant_identifier(variants);
  if (!index) return index;
  if (auto st = parse_colon(); !st) return std::unexpected(std::move(st).error());
  // The member's value: only null, the unit.
  const auto v = skip_ws();
  if (!v) return std::unexpected(peek_error("EOF while parsing a value"));
  if (*v != 'n') return std::unexpected(peek_invalid_type("unit"));
  eat();
  if (auto st = parse_ident("ull"); !st) return std::unexpected(std::move(st).error());
  // Depth is restored before the closing brace is checked.
  leave();
  const auto close = skip_ws();
  if (close == '}') {
    eat();
    return index;
  }
  // These errors use the cursor itself, not one past it.
  if (close) return std::unexpected(error("expected value"));
  return std::unexpected(error("EOF while parsing an object"));
}

} // namespace

// Errors from the callback without a position get the cursor; after a successful read, only white
// space may remain.
Status read_document(std::string_view text, const std::function<Status(Reader&)>& read) {
  TextReader reader(text);
  if (auto st = read(reader); !st) return std::unexpected(reader.positioned(std::move(st).error()));
  return reader.finish();
}

} // namespace lumbex::json
