#pragma once
#include <cstdint>

namespace lumbex::platform {

// The system clock as a file time: 100-nanosecond intervals since 1601-01-01 00:00:00 UTC,
// read with the highest precision the system offers.
std::int64_t system_file_time_now();

// Whole Unix seconds of a file time, truncated toward zero. A reading before 1970 gives 0.
std::uint64_t unix_seconds_from_file_time(std::int64_t file_time);

// unix_seconds_from_file_time(system_file_time_now()).
std::uint64_t unix_seconds_now();

} // namespace lumbex::platform
