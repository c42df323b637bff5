#include "messaging/parse_message.hpp"

#include "json/record.hpp"

namespace lumbex {
namespace {

// Other keys are skipped; `data` and `_messageId` absent or null are none.
constexpr auto mesaj_record =
    json::record<Mesaj>("Mesaj", json::field("action", &Mesaj::action), json::field("data", &Mesaj::data),
                        json::field("_messageId", &Mesaj::_messageId));

} // namespace

std::expected<Mesaj, std::string> parse_message(std::string_view text) {
  auto request = json::read_text(text, mesaj_record);
  if (!request) return std::unexpected(request.error().to_string());
  return std::move(*request);
}

} // namespace lumbex
