#pragma once
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// One request of the browser: the action, its optional argument text and the caller's
// correlation identifier.
struct Mesaj {
  std::string action;
  std::optional<std::string> data;
  std::optional<std::string> _messageId;

  bool operator==(const Mesaj&) const = default;
};

// Reads a request from the complete text of one frame: an object with the keys "action",
// "data" and "_messageId" (other keys are skipped, these three may not repeat) or an array
// of exactly those three values. The error is the JSON reader's description with its
// position.
std::expected<Mesaj, std::string> parse_message(std::string_view text);

} // namespace lumbex
