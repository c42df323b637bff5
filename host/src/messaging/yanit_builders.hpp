#pragma once
#include "messaging/yanit.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// Whole Unix seconds of the system clock, read anew at every call.
std::uint64_t unix_timestamp_now();

// Reply builders: each stamps the reply with the current time and leaves `system` none.
Yanit make_reply(std::string_view text, std::optional<std::string_view> echo = std::nullopt,
                 std::optional<std::string_view> message_id = std::nullopt);
Yanit make_reply_with_echo(std::string_view text, std::string_view echo,
                           std::optional<std::string_view> message_id = std::nullopt);
Yanit make_reply_from_string(std::string text);
// "Error: {name} is required".
Yanit make_required_error_reply(std::string_view name, std::optional<std::string_view> message_id = std::nullopt);
// "Layout render hatası: {error}".
Yanit make_render_error_reply(std::string_view error, std::optional<std::string> echo,
                              std::optional<std::string_view> message_id = std::nullopt);
// "Error: Yazıcı seçilmedi. Önce ayarlardan bir yazıcı seçin."
Yanit make_no_printer_reply(std::optional<std::string> echo, std::optional<std::string_view> message_id = std::nullopt);
// "Bluetooth yazıcıya bağlanılamadı: {error}".
Yanit make_bluetooth_connect_error_reply(std::string_view error, std::optional<std::string> echo,
                                         std::optional<std::string_view> message_id = std::nullopt);

} // namespace lumbex
