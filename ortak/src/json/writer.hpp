#pragma once
#include "json/value.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The JSON writers. Strings escape only the quotation mark, the backslash and the characters below
// U+0020 (\b \t \n \f \r, the others as \u00xx in lower-case hex); every other byte is written as it is.
// Record writers are written once against `Writer` and give compact text, pretty text (two spaces per
// level, ": " after keys, "[]" and "{}" for empty containers, no final line break) or a Value.

namespace lumbex::json {

// Appends `text` as a quoted, escaped JSON string.
void write_string(std::string& out, std::string_view text);

// The shortest text that reads back as the same double: 1.0, 12.5, 1e20, 1.5e-7, -0.0 (ryu's form:
// plain decimal up to 16 integer digits and down to 0.00001, exponent form outside). Non-finite: null.
std::string format_f64(double value);
// The shortest text that reads back as the same 32-bit float: 20.0, 0.001, 1e-7, -0.0 (plain decimal up
// to 13 integer digits and down to 0.000001, exponent form outside). Non-finite: null.
std::string format_f32(float value);

enum class Style { compact, pretty };

// Writes one value as a sequence of events; keys and elements come out in the order they are given.
class Writer {
public:
  virtual ~Writer() = default;
  virtual void begin_object() = 0;
  virtual void key(std::string_view name) = 0; // before each member's value
  virtual void end_object() = 0;
  virtual void begin_array() = 0;
  virtual void end_array() = 0;
  virtual void null() = 0;
  virtual void boolean(bool value) = 0;
  virtual void unsigned_number(std::uint64_t value) = 0;
  virtual void signed_number(std::int64_t value) = 0;
  virtual void f64(double value) = 0;
  virtual void f32(float value) = 0;
  virtual void string(std::string_view value) = 0;
  // A run-time value, objects with their keys in ascending byte order.
  virtual void value(const Value& value) = 0;
};

// Writes JSON text into a string, compact or pretty.
class TextWriter final : public Writer {
public:
  TextWriter(std::string& out, Style style) : out_(out), style_(style) {}
  void begin_object() override;
  void key(std::string_view name) override;
  void end_object() override;
  void begin_array() override;
  void end_array() override;
  void null() override;
  void boolean(bool value) override;
  void unsigned_number(std::uint64_t value) override;
  void signed_number(std::int64_t value) override;
  void f64(double value) override;
  void f32(float value) override;
  void string(std::string_view value) override;
  void value(const Value& value) override;

private:
  void before_value();
  void open(char bracket);
  void close(char bracket);

  std::string& out_;
  Style style_;
  int depth_ = 0;          // containers opened and not yet closed
  bool first_ = true;      // no member or element written yet in the current container
  bool after_key_ = false; // a key was written and its value is next
};

// Builds a Value from the events.
class ValueWriter final : public Writer {
public:
  void begin_object() override;
  void key(std::string_view name) override;
  void end_object() override;
  void begin_array() override;
  void end_array() override;
  void null() override;
  void boolean(bool value) override;
  void unsigned_number(std::uint64_t value) override;
  void signed_number(std::int64_t value) override;
  void f64(double value) override;
  void f32(float value) override;
  void string(std::string_view value) override;
  void value(const Value& value) override;
  Value take();

private:
  void put(Value v);
  Value root_;
  std::vector<Value> open_;       // containers being filled, innermost last
  std::vector<std::string> keys_; // the pending key of each open container (unused for arrays)
};

// Runs a record writer `write(Writer&)` into text of the given style.
template <class F> std::string to_text(Style style, F&& write) {
  std::string out;
  TextWriter w(out, style);
  std::forward<F>(write)(static_cast<Writer&>(w));
  return out;
}
// Runs a record writer `write(Writer&)` into a Value.
template <class F> Value to_value(F&& write) {
  ValueWriter w;
  std::forward<F>(write)(static_cast<Writer&>(w));
  return w.take();
}

// A run-time value as compact or pretty text, object keys in ascending byte order.
std::string write_compact(const Value& value);
std::string write_pretty(const Value& value);

} // namespace lumbex::json
