#include "messaging/basic_replies.hpp"

#include "messaging/yanit_builders.hpp"

#include "text/utf.hpp"

#include <type_traits>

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

namespace {

// UTF-16 on Windows, bytes elsewhere; ill-formed parts become U+FFFD either way.
template <class Native> std::string native_path_text(const Native& native) {
  if constexpr (std::is_same_v<typename Native::value_type, wchar_t>) {
    return utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(native.data()), native.size()));
  } else {
    return make_valid_utf8(native);
  }
}

} // namespace

std::string path_display_text(const std::filesystem::path& path) {
  return native_path_text(path.native());
}

} // namespace lumbex
