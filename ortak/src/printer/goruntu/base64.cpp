#include "printer/goruntu/base64.hpp"

#include "printer/goruntu/goruntu.hpp"

#include <array>
#include <new>

namespace lumbex {

namespace {

constexpr const char* damaged_image_text = "Görüntü verisi bozuk.";

// The 6-bit value of each byte of the alphabet, 0xFF for every other byte.
constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(0xFF);
  for (int i = 0; i < 26; ++i) {
    table['A' + i] = static_cast<std::uint8_t>(i);
    table['a' + i] = static_cast<std::uint8_t>(26 + i);
  }
  for (int i = 0; i < 10; ++i)
    table['0' + i] = static_cast<std::uint8_t>(52 + i);
  table['+'] = 62;
  table['/'] = 63;
  return table;
}

constexpr auto TABLE = make_table();

std::expected<std::vector<std::uint8_t>, std::string> decode(std::string_view text) {
  std::size_t body = text.size();
  while (body > 0 && text[body - 1] == '=')
    --body;
  if (text.size() % 4 != 0 || text.size() - body > 2) return std::unexpected(std::string(damaged_image_text));

  // Whole groups of four characters give three bytes; a last group of three or two characters
  // gives two or one, its leftover bits dropped.
  std::vector<std::uint8_t> out(body * 3 / 4);
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::uint8_t* to = out.data();
  std::size_t i = 0;
  for (; i + 4 <= body; i += 4, to += 3) {
    const std::uint32_t a = TABLE[in[i]], b = TABLE[in[i + 1]], c = TABLE[in[i + 2]], d = TABLE[in[i + 3]];
    if (((a | b | c | d) & 0x80u) != 0) return std::unexpected(std::string(damaged_image_text));
    const std::uint32_t group = (a << 18) | (b << 12) | (c << 6) | d;
    to[0] = static_cast<std::uint8_t>(group >> 16);
    to[1] = static_cast<std::uint8_t>(group >> 8);
    to[2] = static_cast<std::uint8_t>(group);
  }
  if (i < body) {
    std::uint32_t group = 0;
    for (std::size_t k = i; k < body; ++k) {
      const std::uint32_t value = TABLE[in[k]];
      if (value == 0xFF) return std::unexpected(std::string(damaged_image_text));
      group = (group << 6) | value;
    }
    if (body - i == 3) {
      to[0] = static_cast<std::uint8_t>(group >> 10);
      to[1] = static_cast<std::uint8_t>(group >> 2);
    } else {
      to[0] = static_cast<std::uint8_t>(group >> 4);
    }
  }
  return out;
}

} // namespace

std::expected<std::vector<std::uint8_t>, std::string> decode_base64_image(std::string_view text) {
  try {
    return decode(text);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(invalid_image_size_text));
  }
}

} // namespace lumbex
