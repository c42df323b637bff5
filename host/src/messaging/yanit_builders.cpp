#include "messaging/yanit_builders.hpp"

#include "platform/system_clock.hpp"

#include <utility>

namespace lumbex {

std::uint64_t unix_timestamp_now() {
  return platform::unix_seconds_now();
}

Yanit make_reply(std::string text, std::optional<std::string> echo) {
  Yanit reply;
  reply.result = std::move(text);
  reply.timestamp = unix_timestamp_now();
  reply.echo = std::move(echo);
  return reply;
}

Yanit make_required_error_reply(std::string_view name) {
  return make_reply("Error: " + std::string(name) + " is required");
}

Yanit make_render_error_reply(std::string_view error, std::optional<std::string> echo) {
  return make_reply("Layout render hatası: " + std::string(error), std::move(echo));
}

Yanit make_no_printer_reply(std::optional<std::string> echo) {
  return make_reply("Error: Yazıcı seçilmedi. Önce ayarlardan bir yazıcı seçin.", std::move(echo));
}

Yanit make_bluetooth_connect_error_reply(std::string_view error, std::optional<std::string> echo) {
  return make_reply("Bluetooth yazıcıya bağlanılamadı: " + std::string(error), std::move(echo));
}

} // namespace lumbex
