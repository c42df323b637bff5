#pragma once
#include "messaging/mesaj.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace lumbex {

// Reads a request from the complete text of one frame: an object with the keys "action",
// "data" and "_messageId" (other keys are skipped, these three may not repeat) or an array
// of exactly those three values. The error is the JSON reader's description with its
// position.
std::expected<Mesaj, std::string> parse_message(std::string_view text);

} // namespace lumbex
