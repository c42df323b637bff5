#pragma once
#include "messaging/yanit.hpp"

#include <string>

namespace lumbex {

// Appends the compact JSON of a reply: {"result":…,"timestamp":…,"echo":…,"system":…,"_messageId":…}.
void serialize_reply(const Yanit& reply, std::string& out);

} // namespace lumbex
