#include "messaging/mesaj.hpp"

#include "json/reader.hpp"

namespace lumbex {
namespace {

constexpr std::string_view expecting = "struct Mesaj";

// One of the optional text fields: null or a string.
json::Status read_optional_field(json::Reader& value, std::optional<std::string>& field) {
  auto text = value.read_optional_string();
  if (!text) return std::unexpected(std::move(text).error());
  field = std::move(*text);
  return {};
}

json::Result<Mesaj> read_mesaj(json::Reader& r) {
  Mesaj out;
  bool seen_action = false, seen_data = false, seen_id = false;
  json::StructForms forms;
  forms.member = [&](std::string_view key, json::Reader& value) -> json::Status {
    if (key == "action") {
      if (seen_action) return std::unexpected(json::duplicate_field("action"));
      seen_action = true;
      auto text = value.read_string();
      if (!text) return std::unexpected(std::move(text).error());
      out.action = std::move(*text);
      return {};
    }
    if (key == "data") {
      if (seen_data) return std::unexpected(json::duplicate_field("data"));
      seen_data = true;
      return read_optional_field(value, out.data);
    }
    if (key == "_messageId") {
      if (seen_id) return std::unexpected(json::duplicate_field("_messageId"));
      seen_id = true;
      return read_optional_field(value, out._messageId);
    }
    return value.skip_value();
  };
  forms.end = [&]() -> json::Status {
    if (!seen_action) return std::unexpected(json::missing_field("action"));
    return {};
  };
  forms.array = [&](json::Items& items) -> json::Status {
    for (std::size_t index = 0; index < 3; ++index) {
      auto element = items.next();
      if (!element) return std::unexpected(std::move(element).error());
      if (*element == nullptr) return std::unexpected(json::invalid_length(index, "struct Mesaj with 3 elements"));
      json::Reader& value = **element;
      if (index == 0) {
        auto text = value.read_string();
        if (!text) return std::unexpected(std::move(text).error());
        out.action = std::move(*text);
      } else if (auto st = read_optional_field(value, index == 1 ? out.data : out._messageId); !st) {
        return st;
      }
    }
    return {};
  };
  if (auto st = r.read_struct(expecting, forms); !st) return std::unexpected(std::move(st).error());
  return out;
}

} // namespace

std::expected<Mesaj, std::string> parse_message(std::string_view text) {
  auto request = json::read_text(text, read_mesaj);
  if (!request) return std::unexpected(request.error().to_string());
  return std::move(*request);
}

} // namespace lumbex
