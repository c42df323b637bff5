#include "platform/os_error.hpp"

#include <cerrno>
#include <cstring>

namespace lumbex::platform {

int last_os_error() { return errno; }

std::string os_error_text(int code) {
  char buffer[256];
  // GNU strerror_r returns the message (possibly not in the buffer).
  std::string message = ::strerror_r(code, buffer, sizeof buffer);
  while (!message.empty() && (message.back() == ' ' || message.back() == '\n' || message.back() == '\r' || message.back() == '\t'))
    message.pop_back();
  return message + " (os error " + std::to_string(code) + ")";
}

} // namespace lumbex::platform
