#pragma once
#include "messaging/byte_stream.hpp"
#include "messaging/mesaj.hpp"
#include "messaging/yanit.hpp"

#include <cstdint>
#include <functional>

namespace lumbex {

// The two steps of the loop that reach outside the framing: the settings read that gives the
// frame limit, and the request handler, which runs a request (read once from its frame) to its
// end and returns its reply.
struct MessageLoopSteps {
  std::function<std::uint64_t()> max_message_size;
  std::function<Yanit(const Mesaj&)> handle;
};

// Serves one browser connection: read a frame, parse it, handle it, write the reply, one
// request after the other, until the input ends or a framing, UTF-8 or I/O failure occurs.
// Nothing is written for a request whose reply cannot be serialised or exceeds 1 MiB, and the
// loop ends then too.
void run_message_loop(BufferedInput& in, BufferedOutput& out, const MessageLoopSteps& steps);

} // namespace lumbex
