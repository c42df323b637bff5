#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// The system information that the basic actions system_info and working_directory report.
struct SistemBilgisi {
  std::string os;
  std::string arch;
  std::uint32_t process_id = 0;
  std::string user;
  std::string working_directory;
  std::string executable_path;

  bool operator==(const SistemBilgisi&) const = default;
};

// One reply to the browser. Written with its keys in this order, none left out.
struct Yanit {
  std::string result;
  std::uint64_t timestamp = 0;
  std::optional<std::string> echo;
  std::optional<SistemBilgisi> system;
  std::optional<std::string> _messageId;

  bool operator==(const Yanit&) const = default;
};

// Whole Unix seconds of the system clock, read anew at every call.
std::uint64_t unix_timestamp_now();

// Appends the compact JSON of a reply: {"result":…,"timestamp":…,"echo":…,"system":…,"_messageId":…}.
void serialize_reply(const Yanit& reply, std::string& out);

// The system information of the running process; an item that cannot be read is "unknown".
SistemBilgisi collect_system_info();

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
