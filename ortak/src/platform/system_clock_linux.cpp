#include "platform/system_clock.hpp"

#include <ctime>

namespace lumbex::platform {

std::int64_t system_file_time_now() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Seconds since 1970 in file-time units, then moved to the 1601 epoch.
  return static_cast<std::int64_t>(now.tv_sec) * 10000000 + now.tv_nsec / 100 + 116444736000000000;
}

} // namespace lumbex::platform
