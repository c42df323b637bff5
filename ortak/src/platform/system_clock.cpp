#include "platform/system_clock.hpp"

namespace lumbex::platform {

namespace {
// The file time of 1970-01-01 00:00:00 UTC.
constexpr std::int64_t unix_epoch_file_time = 116444736000000000;
constexpr std::int64_t file_time_per_second = 10000000;
} // namespace

std::uint64_t unix_seconds_from_file_time(std::int64_t file_time) {
  if (file_time <= unix_epoch_file_time) return 0;
  return static_cast<std::uint64_t>((file_time - unix_epoch_file_time) / file_time_per_second);
}

std::uint64_t unix_seconds_now() {
  return unix_seconds_from_file_time(system_file_time_now());
}

} // namespace lumbex::platform
