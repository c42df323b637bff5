#include "ayarlar/store.hpp"

#include "json/reader.hpp"

#include <optional>

namespace lumbex {
namespace {

constexpr std::string_view record_name = "struct AyarDegisikligi";
constexpr std::string_view two_elements = "struct AyarDegisikligi with 2 elements";

// `alanlar`: an object of any values; a repeated key keeps its last value.
json::Result<json::Value> read_alanlar(json::Reader& r) {
  json::Value map = json::Value::object();
  json::StructForms forms;
  forms.member = [&](std::string_view key, json::Reader& value) -> json::Status {
    auto v = value.read_value();
    if (!v) return std::unexpected(std::move(v).error());
    map[std::string(key)] = std::move(*v);
    return {};
  };
  forms.end = []() -> json::Status { return {}; };
  if (auto st = r.read_struct("a map", forms); !st) return std::unexpected(std::move(st).error());
  return map;
}

json::Result<AyarDegisikligi> read_ayar_degisikligi(json::Reader& r) {
  static constexpr std::string_view fields[] = {"revizyon", "alanlar"};
  std::optional<std::string> revizyon;
  std::optional<json::Value> alanlar;
  auto take_revizyon = [&](json::Reader& v) -> json::Status {
    auto s = v.read_string();
    if (!s) return std::unexpected(std::move(s).error());
    revizyon = std::move(*s);
    return {};
  };
  auto take_alanlar = [&](json::Reader& v) -> json::Status {
    auto m = read_alanlar(v);
    if (!m) return std::unexpected(std::move(m).error());
    alanlar = std::move(*m);
    return {};
  };
  json::StructForms forms;
  forms.member = [&](std::string_view key, json::Reader& v) -> json::Status {
    if (key == "revizyon") {
      if (revizyon) return std::unexpected(json::duplicate_field("revizyon"));
      return take_revizyon(v);
    }
    if (key == "alanlar") {
      if (alanlar) return std::unexpected(json::duplicate_field("alanlar"));
      return take_alanlar(v);
    }
    return std::unexpected(json::unknown_field(key, fields));
  };
  forms.end = [&]() -> json::Status {
    if (!revizyon) return std::unexpected(json::missing_field("revizyon"));
    if (!alanlar) return std::unexpected(json::missing_field("alanlar"));
    return {};
  };
  forms.array = [&](json::Items& items) -> json::Status {
    auto first = items.next();
    if (!first) return std::unexpected(std::move(first).error());
    if (!*first) return std::unexpected(json::invalid_length(0, two_elements));
    if (auto st = take_revizyon(**first); !st) return st;
    auto second = items.next();
    if (!second) return std::unexpected(std::move(second).error());
    if (!*second) return std::unexpected(json::invalid_length(1, two_elements));
    return take_alanlar(**second);
  };
  if (auto st = r.read_struct(record_name, forms); !st) return std::unexpected(std::move(st).error());
  return AyarDegisikligi{std::move(*revizyon), std::move(*alanlar)};
}

} // namespace

std::expected<AyarDegisikligi, std::string> parse_ayar_degisikligi(std::string_view text) {
  auto read = json::read_text(text, read_ayar_degisikligi);
  if (!read) return std::unexpected(read.error().to_string());
  return std::move(*read);
}

} // namespace lumbex
