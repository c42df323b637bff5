// The JSON text and value writers: serde_json's compact and pretty formatters (two-space indent),
// with strings escaped as this program's replies and settings require.
#include "json/writer.hpp"

#include <charconv>

namespace lumbex::json {

void write_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t run = 0; // start of the pending run of bytes written as they are
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\r':
      out += "\\r";
      break;
    default:
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  out.append(text.substr(run));
  out += '"';
}

// ---- TextWriter ----

void TextWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (depth_ == 0) return; // the top-level value
  if (!first_) out_ += ',';
  if (style_ == Style::pretty) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(2 * depth_), ' ');
  }
  first_ = false;
}

void TextWriter::open(char bracket) {
  before_value();
  out_ += bracket;
  ++depth_;
  first_ = true;
}

void TextWriter::close(char bracket) {
  --depth_;
  if (style_ == Style::pretty && !first_) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(2 * depth_), ' ');
  }
  out_ += bracket;
  first_ = false;
}

void TextWriter::begin_object() {
  open('{');
}
void TextWriter::end_object() {
  close('}');
}
void TextWriter::begin_array() {
  open('[');
}
void TextWriter::end_array() {
  close(']');
}

void TextWriter::key(std::string_view name) {
  if (!first_) out_ += ',';
  if (style_ == Style::pretty) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(2 * depth_), ' ');
  }
  first_ = false;
  write_string(out_, name);
  out_ += style_ == Style::pretty ? ": " : ":";
  after_key_ = true;
}

void TextWriter::null() {
  before_value();
  out_ += "null";
}

void TextWriter::boolean(bool value) {
  before_value();
  out_ += value ? "true" : "false";
}

void TextWriter::unsigned_number(std::uint64_t value) {
  before_value();
  char buf[24];
  out_.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void TextWriter::signed_number(std::int64_t value) {
  before_value();
  char buf[24];
  out_.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

void TextWriter::f64(double value) {
  before_value();
  out_ += format_f64(value);
}

void TextWriter::f32(float value) {
  before_value();
  out_ += format_f32(value);
}

void TextWriter::string(std::string_view value) {
  before_value();
  write_string(out_, value);
}

void TextWriter::value(const Value& v) {
  switch (v.type()) {
  case Value::value_t::object:
    begin_object();
    for (const auto& [k, child] : v.items()) {
      key(k);
      value(child);
    }
    end_object();
    return;
  case Value::value_t::array:
    begin_array();
    for (const auto& child : v)
      value(child);
    end_array();
    return;
  case Value::value_t::string:
    string(v.get_ref<const std::string&>());
    return;
  case Value::value_t::boolean:
    boolean(v.get<bool>());
    return;
  case Value::value_t::number_unsigned:
    unsigned_number(v.get<std::uint64_t>());
    return;
  case Value::value_t::number_integer:
    signed_number(v.get<std::int64_t>());
    return;
  case Value::value_t::number_float:
    f64(v.get<double>());
    return;
  default:
    null();
    return;
  }
}

// ---- ValueWriter ----

void ValueWriter::put(Value v) {
  if (open_.empty()) {
    root_ = std::move(v);
    return;
  }
  Value& top = open_.back();
  if (top.is_array())
    top.push_back(std::move(v));
  else
    top[keys_.back()] = std::move(v);
}

void ValueWriter::begin_object() {
  open_.push_back(Value::object());
  keys_.emplace_back();
}

void ValueWriter::key(std::string_view name) {
  keys_.back() = std::string(name);
}

void ValueWriter::end_object() {
  Value done = std::move(open_.back());
  open_.pop_back();
  keys_.pop_back();
  put(std::move(done));
}

void ValueWriter::begin_array() {
  open_.push_back(Value::array());
  keys_.emplace_back();
}

void ValueWriter::end_array() {
  end_object();
}
void ValueWriter::null() {
  put(Value(nullptr));
}
void ValueWriter::boolean(bool value) {
  put(Value(value));
}
void ValueWriter::unsigned_number(std::uint64_t value) {
  put(Value(value));
}
void ValueWriter::signed_number(std::int64_t value) {
  if (value >= 0)
    put(Value(static_cast<std::uint64_t>(value)));
  else
    put(Value(value));
}
void ValueWriter::f64(double value) {
  put(Value(value));
}
void ValueWriter::f32(float value) {
  put(Value(static_cast<double>(value)));
}
void ValueWriter::string(std::string_view value) {
  put(Value(std::string(value)));
}
void ValueWriter::value(const Value& value) {
  put(value);
}
Value ValueWriter::take() {
  return std::move(root_);
}

std::string write_compact(const Value& value) {
  return to_text(Style::compact, [&](Writer& w) { w.value(value); });
}

std::string write_pretty(const Value& value) {
  return to_text(Style::pretty, [&](Writer& w) { w.value(value); });
}

} // namespace lumbex::json
