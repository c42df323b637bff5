// Shortest round-trip float texts in the layout of the ryu crate (as serde_json writes floats): the
// shortest decimal digits d1..dn with exponent k (value = digits x 10^k), written plainly while the
// decimal point falls within the plain range and in exponent form ("1e20", "1.5e-7") outside it.
#include "json/writer.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace lumbex::json {

namespace {

// Lays out the digits of a finite non-zero value. `max_point` is the largest position of the decimal
// point written plainly (16 for double, 13 for float), `min_point` the smallest exclusive (-5, -6).
template <class F> std::string layout(F value, int max_point, int min_point) {
  if (!std::isfinite(value)) return "null";
  std::string out;
  if (std::signbit(value)) out += '-';
  if (value == 0) {
    out += "0.0";
    return out;
  }
  char buf[64];
  // Shortest scientific form: d[.ddd]e±XX.
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const auto e_at = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_at))
    if (c != '.') digits += c;
  int exp10 = 0;
  const auto exp_text = sci.substr(e_at + 1);
  const char* first = exp_text.data() + (exp_text.front() == '+' ? 1 : 0);
  std::from_chars(first, exp_text.data() + exp_text.size(), exp10);
  const int length = static_cast<int>(digits.size());
  const int k = exp10 - (length - 1);
  const int point = length + k; // 10^(point-1) <= value < 10^point
  if (k >= 0 && point <= max_point) {
    out += digits;
    out.append(static_cast<std::size_t>(k), '0');
    out += ".0";
  } else if (point > 0 && point <= max_point) {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  } else if (point > min_point && point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += std::to_string(point - 1);
  }
  return out;
}

} // namespace

std::string format_f64(double value) {
  return layout(value, 16, -5);
}

std::string format_f32(float value) {
  return layout(value, 13, -6);
}

} // namespace lumbex::json
