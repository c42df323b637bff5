#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace lumbex {

// SHA-256 of a job's content.
using ContentDigest = std::array<std::uint8_t, 32>;

// What registering a job identifier found: a new identifier, the same one with the same
// digest, or the same one with another digest (the print jobs refuse it as AYNI_KIMLIK).
enum class JobRegistration { added, known, other_content };

// The recent-job registry of a process: at most 200 identifiers with their content digests,
// oldest first, each call under the registry's own lock. Start-up makes the one registry of
// the process and lends it to the print jobs.
class RecentJobs {
public:
  static constexpr std::size_t capacity = 200;

  struct Entry {
    std::string id;
    ContentDigest digest;
  };

  // Registers a job: added, known (same digest), or other_content (another digest; the first
  // one is kept). The 201st identifier evicts the oldest.
  JobRegistration add(std::string_view id, const ContentDigest& digest);
  // Removes the identifier.
  void forget(std::string_view id);
  // The identifiers held now, oldest first.
  std::deque<Entry> entries() const;

private:
  mutable std::mutex lock_;
  std::deque<Entry> entries_;
};

} // namespace lumbex
