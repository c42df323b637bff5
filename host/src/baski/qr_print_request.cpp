#include "baski/qr_print_request.hpp"

#include "text/utf.hpp"
#include "json/reader.hpp"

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

} // namespace lumbex
