#pragma once
#include "messaging/yanit.hpp"
#include "json/value.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace lumbex {

// The result of a management, printer-status or driver-setting operation: a JSON value on
// success, a message text on failure.
using IslemSonucu = std::expected<json::Value, std::string>;

// The reply envelope as compact JSON with its keys in ascending order at every depth:
// {"ok":true,"veri":V} or {"hata":T,"ok":false}.
std::string write_islem_yaniti(const IslemSonucu& outcome);

// A reply carrying the envelope in `result`, stamped now, without echo or system.
Yanit make_islem_reply(const IslemSonucu& outcome);

} // namespace lumbex
