#include "printer/goruntu/base64.hpp"

#include "printer/goruntu/goruntu.hpp"

#include <array>
#include <new>

namespace lumbex {

namespace {

constexpr const char* BOZUK = "Görüntü verisi bozuk.";

// The 6-bit value of each byte of the alphabet, 0xFF for every other byte.
constexpr std::array<std::uint8_t, 256> make_table() {
  std::array<std::uint8_t, 256> table{};
  table.fill(0xFF);
  for (int i = 0; i < 26; ++i) {
    table['A' + i] = static_cast<std::uint8_t>(i);
    table['a' + i] = static_cast<std::uint8_t>(26 + i);
  }
  for (int i = 0; i < 10; ++i) table['0' + i] = static_cast<std::uint8_t>(52 + i);
  table['+'] = 62;
  table['/'] = 63;
  return table;
}

constexpr auto TABLE = make_table();

std::expected<std::vector<std::uint8_t>, std::string> decode(std::string_view text) {
  std::size_t body = text.size();
  while (body > 0 && text[body - 1] == '=') --body;
  if (text.size() % 4 != 0 || text.size() - body > 2) return std::unexpected(std::string(BOZUK));

  std::vector<std::uint8_t> out;
  out.reserve(body * 3 / 4);
  std::uint32_t accumulator = 0;
  int bits = 0;
  for (std::size_t i = 0; i < body; ++i) {
    const std::uint8_t value = TABLE[static_cast<unsigned char>(text[i])];
    if (value == 0xFF) return std::unexpected(std::string(BOZUK));
    accumulator = (accumulator << 6) | value;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(accumulator >> bits));
      accumulator &= (1u << bits) - 1;
    }
  }
  return out;
}

} // namespace

std::expected<std::vector<std::uint8_t>, std::string> decode_base64_image(std::string_view text) {
  try {
    return decode(text);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(GORUNTU_BOYUTU_GECERSIZ));
  }
}

} // namespace lumbex
