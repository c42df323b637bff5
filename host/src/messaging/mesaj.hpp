#pragma once
#include <optional>
#include <string>

namespace lumbex {

// One request of the browser: the action, its optional argument text and the caller's
// correlation identifier.
struct Mesaj {
  std::string action;
  std::optional<std::string> data;
  std::optional<std::string> _messageId;

  bool operator==(const Mesaj&) const = default;
};

} // namespace lumbex
