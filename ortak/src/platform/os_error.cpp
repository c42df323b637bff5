#include "platform/os_error.hpp"

namespace lumbex::platform {

std::string format_os_error(std::string message, int code) {
  while (!message.empty() &&
         (message.back() == ' ' || message.back() == '\n' || message.back() == '\r' || message.back() == '\t'))
    message.pop_back();
  return message + " (os error " + std::to_string(code) + ")";
}

} // namespace lumbex::platform
