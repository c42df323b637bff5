#include "messaging/basic_replies.hpp"

#include "messaging/yanit_builders.hpp"

#include "text/path_utf8.hpp"

namespace lumbex {

Yanit reply_echo(std::optional<std::string> data) {
  std::string echo = data ? std::move(*data) : std::string("No data provided");
  return make_reply("Echo: " + echo, echo);
}

Yanit reply_time() {
  Yanit reply;
  reply.timestamp = unix_timestamp_now();
  reply.result = "Unix timestamp: " + std::to_string(reply.timestamp);
  return reply;
}

Yanit reply_test(std::optional<std::string> data) {
  const std::string type = data ? std::move(*data) : std::string("default");
  std::string result;
  if (type == "array")
    result = "[1, 2, 3, 4, 5]";
  else if (type == "number")
    result = "42";
  else if (type == "string")
    result = "Hello, World!";
  else if (type == "object")
    result = R"({"key": "value", "number": 123})";
  else
    result = "Unknown test type: " + type;
  return make_reply(result, type);
}

std::string path_display_text(const std::filesystem::path& path) {
  return path_to_utf8(path);
}

} // namespace lumbex
