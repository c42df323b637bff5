// The wall clock: Windows file times as Unix seconds, and the time now.
#include "platform/system_clock.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

namespace lumbex {
namespace {

TEST(SystemClock, FileTimeToUnixSeconds) {
  constexpr std::int64_t epoch = 116444736000000000;
  EXPECT_EQ(platform::unix_seconds_from_file_time(epoch), 0u);
  EXPECT_EQ(platform::unix_seconds_from_file_time(epoch + 9999999), 0u);
  EXPECT_EQ(platform::unix_seconds_from_file_time(epoch + 10000000), 1u);
  EXPECT_EQ(platform::unix_seconds_from_file_time(epoch - 1), 0u);
  EXPECT_EQ(platform::unix_seconds_from_file_time(0), 0u);
  EXPECT_EQ(platform::unix_seconds_from_file_time(epoch + 17000000000000000), 1700000000u);
  const auto before = static_cast<std::uint64_t>(std::time(nullptr));
  const auto now = platform::unix_seconds_now();
  const auto after = static_cast<std::uint64_t>(std::time(nullptr));
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
}

} // namespace
} // namespace lumbex
