#include "ayarlar/ayar_degisikligi.hpp"

#include "ayarlar/store.hpp"

#include "json/record.hpp"

#include <optional>

namespace lumbex {
namespace {

// `alanlar`: an object of any values; a repeated key keeps its last value.
json::Result<json::Value> read_alanlar(json::Reader& r) {
  json::Value map = json::Value::object();
  auto st = r.read_map("a map", [&](std::string_view key, json::Reader& value) -> json::Status {
    auto v = value.read_value();
    if (!v) return std::unexpected(std::move(v).error());
    map[std::string(key)] = std::move(*v);
    return {};
  });
  if (!st) return std::unexpected(std::move(st).error());
  return map;
}

void write_alanlar(json::Writer& w, const json::Value& alanlar) {
  w.value(alanlar);
}

// Both fields required, unknown keys refused.
constexpr auto ayar_degisikligi_record =
    json::record<AyarDegisikligi>(
        "AyarDegisikligi", json::field("revizyon", &AyarDegisikligi::revizyon),
        json::field("alanlar", &AyarDegisikligi::alanlar, json::by(read_alanlar, write_alanlar)))
        .deny_unknown();

} // namespace

std::expected<AyarDegisikligi, std::string> parse_ayar_degisikligi(std::string_view text) {
  auto read = json::read_text(text, ayar_degisikligi_record);
  if (!read) return std::unexpected(read.error().to_string());
  return std::move(*read);
}

} // namespace lumbex
