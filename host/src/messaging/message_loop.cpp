#include "messaging/message_loop.hpp"

#include "messaging/framing.hpp"
#include "messaging/parse_message.hpp"
#include "messaging/serialize_reply.hpp"
#include "messaging/yanit_builders.hpp"

#include <exception>
#include <new>
#include <optional>
#include <string>

namespace lumbex {
namespace {

// The compact reply text, or none when it cannot be made.
std::optional<std::string> serialize(const Yanit& reply) {
  try {
    std::string bytes;
    bytes.reserve(128);
    serialize_reply(reply, bytes);
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

Yanit handle_guarded(const MessageLoopSteps& steps, const Mesaj& request) {
  try {
    return steps.handle(request);
  } catch (const std::exception& e) {
    // A fault inside a service still answers the request instead of ending the process.
    return make_reply("ERROR: " + std::string(e.what()));
  }
}

} // namespace

void run_message_loop(BufferedInput& in, BufferedOutput& out, const MessageLoopSteps& steps) {
  for (;;) {
    auto text = read_message(in, steps.max_message_size());
    if (!text) return;
    auto request = parse_message(*text);
    const Yanit reply = request ? handle_guarded(steps, *request) : make_reply("ERROR: Geçersiz mesaj");
    const auto bytes = serialize(reply);
    if (!bytes || bytes->size() > max_frame_size) return;
    if (!write_message(out, *bytes)) return;
  }
}

} // namespace lumbex
