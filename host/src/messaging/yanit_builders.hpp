#pragma once
#include "messaging/yanit.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// Whole Unix seconds of the system clock, read anew at every call.
std::uint64_t unix_timestamp_now();

// The reply of a text and, when there is one, an echo, both taken over: stamped with the
// current time, `system` and `_messageId` none (the request handler puts the request's
// _messageId in afterwards). Every reply is built here; the builders below name its texts.
Yanit make_reply(std::string text, std::optional<std::string> echo = std::nullopt);
// "Error: {name} is required".
Yanit make_required_error_reply(std::string_view name);
// "Layout render hatası: {error}".
Yanit make_render_error_reply(std::string_view error, std::optional<std::string> echo);
// "Error: Yazıcı seçilmedi. Önce ayarlardan bir yazıcı seçin."
Yanit make_no_printer_reply(std::optional<std::string> echo);
// "Bluetooth yazıcıya bağlanılamadı: {error}".
Yanit make_bluetooth_connect_error_reply(std::string_view error, std::optional<std::string> echo);

} // namespace lumbex
