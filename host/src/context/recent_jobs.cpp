/*
 * Holds the registry as a deque under one mutex, searched linearly by identifier, appended at the
 * back and trimmed from the front.
 */
#include "context/recent_jobs.hpp"

#include <algorithm>

namespace lumbex {

JobRegistration RecentJobs::add(std::string_view id, const ContentDigest& digest) {
  const std::lock_guard held(lock_);
  const auto found = std::ranges::find(entries_, id, &Entry::id);
  if (found != entries_.end()) {
    // A repeated identifier never moves or replaces its entry, whatever the digest.
    if (found->digest == digest) return JobRegistration::known;
    return JobRegistration::other_content;
  }
  // At capacity the oldest goes first, so the size never exceeds 200.
  if (entries_.size() >= capacity) entries_.pop_front();
  entries_.push_back({std::string(id), digest});
  return JobRegistration::added;
}

void RecentJobs::forget(std::string_view id) {
  const std::lock_guard held(lock_);
  std::erase_if(entries_, [&](const Entry& entry) { return entry.id == id; });
}

std::deque<RecentJobs::Entry> RecentJobs::entries() const {
  const std::lock_guard held(lock_);
  return entries_;
}

} // namespace lumbex
