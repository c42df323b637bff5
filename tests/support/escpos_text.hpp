#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumbex::testing {

// An expected byte stream written the way printer manuals show one: hexadecimal bytes separated by
// blanks, with ASCII text in double quotes, '|' between commands (ignored) and lines starting with '#'
// as comments:
//   escpos(R"(1B 40 | "YETENEK TESTI" 0A)")
inline std::vector<std::uint8_t> escpos(std::string_view written) {
  std::vector<std::uint8_t> out;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::invalid_argument(std::string("not a hexadecimal digit: ") + c);
  };
  for (std::size_t i = 0; i < written.size();) {
    const char c = written[i];
    if (c == '#' && (i == 0 || written[i - 1] == '\n')) {
      const std::size_t end = written.find('\n', i);
      i = end == std::string_view::npos ? written.size() : end + 1;
    } else if (c == ' ' || c == '\n' || c == '|') {
      ++i;
    } else if (c == '"') {
      const std::size_t end = written.find('"', i + 1);
      if (end == std::string_view::npos) throw std::invalid_argument("unclosed text");
      out.insert(out.end(), written.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                 written.begin() + static_cast<std::ptrdiff_t>(end));
      i = end + 1;
    } else {
      if (i + 1 >= written.size()) throw std::invalid_argument("half a byte");
      out.push_back(static_cast<std::uint8_t>(digit(c) * 16 + digit(written[i + 1])));
      i += 2;
    }
  }
  return out;
}

// The bytes as upper-case hexadecimal pairs separated by blanks, for readable failure messages.
inline std::string hex_text(const std::vector<std::uint8_t>& bytes) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

} // namespace lumbex::testing
