#include "platform/os_error.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

namespace lumbex::platform {

int last_os_error() {
  return errno;
}

std::string os_error_text(int code) {
  char buffer[256];
  // GNU strerror_r returns the message (possibly not in the buffer).
  std::string message = ::strerror_r(code, buffer, sizeof buffer);
  return format_os_error(std::move(message), code);
}

} // namespace lumbex::platform
