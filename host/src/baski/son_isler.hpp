#pragma once
#include "baski/sonuc.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <mutex>
#include <string>
#include <string_view>

namespace lumbex {

// SHA-256 of a job's content.
using IcerikOzeti = std::array<std::uint8_t, 32>;

// What registering a job identifier found.
enum class JobRegistration { added, known };

// The recent-job registry of a process: at most 200 identifiers with their content digests,
// oldest first, each call under the registry's own lock. Start-up makes the one registry of
// the process and lends it to the print jobs.
class RecentJobs {
public:
  static constexpr std::size_t capacity = 200;

  struct Entry {
    std::string id;
    IcerikOzeti digest;
  };

  // Registers a job: added, known (same digest), or AYNI_KIMLIK (other digest; the first one
  // is kept). The 201st identifier evicts the oldest.
  std::expected<JobRegistration, BaskiHatasi> add(std::string_view id, const IcerikOzeti& digest);
  // Removes the identifier.
  void forget(std::string_view id);
  // The identifiers held now, oldest first.
  std::deque<Entry> entries() const;

private:
  mutable std::mutex lock_;
  std::deque<Entry> entries_;
};

} // namespace lumbex
