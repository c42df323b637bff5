#pragma once
#include "json/value.hpp"

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The allowed-extension list of a new manifest: the previous registration's entries, checked,
// followed by the given extension ids; for Firefox only the product's Gecko id. Pure functions.

namespace lumbex {

// A previous list longer than this is refused (the bound applies to the list as found).
inline constexpr std::size_t max_previous_entries = 128;

// The list to write under the browser's allowed-list key. `previous` is the previous
// registration's manifest, or null when there was none.
std::expected<std::vector<std::string>, std::string> allowed_list(std::string_view browser, const json::Value* previous,
                                                                  const std::vector<std::string>& ids);

// The previous manifest's checked origins followed by the id's origin, without repeats.
std::expected<std::vector<std::string>, std::string> collect_chromium_origins(const json::Value* previous,
                                                                              std::optional<std::string_view> id);

// True when any entry is not a text equal to the Gecko id.
bool has_foreign_gecko_entry(const json::Value& entries);

// A Chromium extension id: exactly 32 bytes, each from "a" to "p".
std::expected<void, std::string> validate_chromium_id(std::string_view id);

} // namespace lumbex
