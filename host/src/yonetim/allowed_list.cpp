#include "yonetim/allowed_list.hpp"

#include "yonetim/tarayici.hpp"

#include <algorithm>

namespace lumbex {
namespace {

constexpr std::string_view origin_prefix = "chrome-extension://";

void append_once(std::vector<std::string>& list, std::string entry) {
  if (std::ranges::find(list, entry) == list.end()) list.push_back(std::move(entry));
}

// The value under `key` when `manifest` is an object holding it.
const json::Value* member(const json::Value& manifest, std::string_view key) {
  if (!manifest.is_object()) return nullptr;
  auto found = manifest.find(std::string(key));
  return found == manifest.end() ? nullptr : &*found;
}

} // namespace

std::expected<void, std::string> validate_chromium_id(std::string_view id) {
  const bool valid = id.size() == 32 && std::ranges::all_of(id, [](char c) { return c >= 'a' && c <= 'p'; });
  if (!valid) return std::unexpected("Eklenti kimliği a–p harflerinden oluşan 32 karakter olmalı.");
  return {};
}

bool has_foreign_gecko_entry(const json::Value& entries) {
  return std::ranges::any_of(entries, [](const json::Value& entry) {
    return !entry.is_string() || entry.get_ref<const std::string&>() != gecko_id;
  });
}

std::expected<std::vector<std::string>, std::string> collect_chromium_origins(const json::Value* previous,
                                                                              std::optional<std::string_view> id) {
  std::vector<std::string> list;
  if (previous != nullptr) {
    const json::Value* origins = member(*previous, "allowed_origins");
    if (origins == nullptr || !origins->is_array())
      return std::unexpected("Önceki host izinleri geçersiz; kayıt korundu.");
    if (origins->size() > max_previous_entries) return std::unexpected("Önceki host izin listesi çok uzun.");
    for (const auto& entry : *origins) {
      if (!entry.is_string()) return std::unexpected("Host izni metin değil");
      const auto& text = entry.get_ref<const std::string&>();
      if (text.size() < 20 || !text.starts_with(origin_prefix) || !text.ends_with('/'))
        return std::unexpected("Host izni geçersiz");
      const std::string_view inner =
          std::string_view(text).substr(origin_prefix.size(), text.size() - origin_prefix.size() - 1);
      if (auto valid = validate_chromium_id(inner); !valid) return std::unexpected(valid.error());
      append_once(list, text);
    }
  }
  if (id) {
    if (auto valid = validate_chromium_id(*id); !valid) return std::unexpected(valid.error());
    append_once(list, std::string(origin_prefix) + std::string(*id) + "/");
  }
  return list;
}

std::expected<std::vector<std::string>, std::string> allowed_list(std::string_view browser, const json::Value* previous,
                                                                  const std::vector<std::string>& ids) {
  if (browser == "firefox") {
    for (const auto& id : ids)
      if (id != gecko_id) return std::unexpected("Firefox eklenti kimliği bu ürünün sabit Gecko kimliği olmalı.");
    if (previous != nullptr) {
      const json::Value* extensions = member(*previous, "allowed_extensions");
      if (extensions == nullptr || !extensions->is_array())
        return std::unexpected("Önceki Firefox host izinleri geçersiz; kayıt korundu.");
      if (extensions->size() > max_previous_entries || has_foreign_gecko_entry(*extensions))
        return std::unexpected("Önceki Firefox host kimliği geçersiz; kayıt korundu.");
    }
    return std::vector<std::string>{std::string(gecko_id)};
  }
  if (browser != "chrome" && browser != "edge") return std::unexpected(std::string(unknown_browser_error));
  auto list = collect_chromium_origins(previous, std::nullopt);
  if (!list) return list;
  for (const auto& id : ids) {
    auto origins = collect_chromium_origins(nullptr, id);
    if (!origins) return origins;
    for (auto& origin : *origins)
      append_once(*list, std::move(origin));
  }
  return list;
}

} // namespace lumbex
