#include "baski/qr_print_request.hpp"

#include "json/reader.hpp"
#include "text/utf.hpp"

#include <algorithm>

namespace lumbex {
namespace {

// A non-negative JSON integer's low eight bits; none for anything else.
std::optional<std::uint8_t> low_byte(const json::Value& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_unsigned()) return std::nullopt;
  return static_cast<std::uint8_t>(it->get<std::uint64_t>() & 0xFF);
}

} // namespace

QrPrintRequest parse_qr_print_request(std::string_view text) {
  QrPrintRequest request;
  request.data = std::string(text);
  if (text.empty() || text.front() != '{') return request;
  auto value = json::parse_value(text);
  if (!value || !value->is_object()) return request;
  const json::Value& object = *value;
  if (const auto it = object.find("data"); it != object.end() && it->is_string()) request.data = it->get<std::string>();
  request.model = low_byte(object, "model").value_or(request.model);
  request.size = low_byte(object, "size").value_or(request.size);
  request.alignment = low_byte(object, "alignment").value_or(request.alignment);
  if (const auto it = object.find("error_correction"); it != object.end() && it->is_string()) {
    const std::u32string letters = utf8_to_utf32(it->get_ref<const std::string&>());
    if (!letters.empty()) request.error_correction = letters.front();
  }
  return request;
}

bool is_blank_qr_content(std::string_view content) {
  const std::u32string chars = utf8_to_utf32(content);
  return std::all_of(chars.begin(), chars.end(), [](char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
  });
}

} // namespace lumbex
