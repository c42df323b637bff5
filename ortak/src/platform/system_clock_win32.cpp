/*
 * Reads the system time at the finest precision Windows offers and joins the two 32-bit halves of
 * the FILETIME into one file time.
 */
#include "platform/system_clock.hpp"

#include <windows.h>

namespace lumbex::platform {

std::int64_t system_file_time_now() {
  FILETIME now{};
  ::GetSystemTimePreciseAsFileTime(&now);
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

} // namespace lumbex::platform
