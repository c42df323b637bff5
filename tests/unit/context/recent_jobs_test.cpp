/*
 * Checks RecentJobs, a registry of job identifiers and their content digests kept in insertion
 * order. add answers added, known or other_content, and forget drops one identifier. entries lists
 * what is held, oldest first, and past capacity the oldest entry is evicted. The last test drives
 * add from several threads at once.
 */
#include "context/recent_jobs.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace lumbex {
namespace {

// Builds digests that differ only in their first byte, with every other byte zero.
ContentDigest digest(std::uint8_t first) {
  ContentDigest o{};
  o[0] = first;
  return o;
}

TEST(RecentJobs, SameDigestIsKnownOtherDigestIsRefusedAndFirstContentStays) {
  RecentJobs jobs;
  EXPECT_EQ(jobs.add("is-1", digest(1)), JobRegistration::added);
  EXPECT_EQ(jobs.add("is-1", digest(1)), JobRegistration::known);

  // Changing only byte 31 gives another digest, so the whole digest is compared. The refused add
  // leaves the stored digest as it was.
  auto other = digest(1);
  other[31] = 7;
  EXPECT_EQ(jobs.add("is-1", other), JobRegistration::other_content);

  EXPECT_EQ(jobs.add("is-1", digest(1)), JobRegistration::known);
  EXPECT_EQ(jobs.entries().size(), 1u);
}

// Identifiers that differ only by letter case register separately.
TEST(RecentJobs, IdentifiersAreComparedByteForByte) {
  RecentJobs jobs;
  EXPECT_EQ(jobs.add("Is-1", digest(1)), JobRegistration::added);
  EXPECT_EQ(jobs.add("is-1", digest(2)), JobRegistration::added);
  EXPECT_EQ(jobs.entries().size(), 2u);
}

// Worked case: ilk plus 199 ids fill 200 places. Re-adding ilk as known does not move it, so
// is-199, the 201st, evicts ilk and is-0 becomes the front; ilk is then added afresh.
TEST(RecentJobs, The201stIdentifierEvictsTheOldest) {
  RecentJobs jobs;
  EXPECT_EQ(jobs.add("ilk", digest(9)), JobRegistration::added);
  for (int i = 0; i < 199; ++i) {
    EXPECT_EQ(jobs.add("is-" + std::to_string(i), digest(0)), JobRegistration::added);
  }
  EXPECT_EQ(jobs.add("ilk", digest(9)), JobRegistration::known);
  EXPECT_EQ(jobs.add("is-199", digest(0)), JobRegistration::added);
  EXPECT_EQ(jobs.entries().size(), 200u);
  EXPECT_EQ(jobs.entries().front().id, "is-0");
  EXPECT_EQ(jobs.add("ilk", digest(3)), JobRegistration::added);
}

TEST(RecentJobs, ForgetRemovesOnlyThatIdentifierAndKeepsTheOrder) {
  RecentJobs jobs;
  for (const char* id : {"a", "b", "c"})
    ASSERT_EQ(jobs.add(id, digest(0)), JobRegistration::added);
  jobs.forget("b");
  // Forgetting an identifier that was never added changes nothing.
  jobs.forget("yok");
  const auto entries = jobs.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, "a");
  EXPECT_EQ(entries[1].id, "c");
  EXPECT_EQ(jobs.add("b", digest(5)), JobRegistration::added);
}

TEST(RecentJobs, RegistryRemembersAcrossCallsUntilForgotten) {
  RecentJobs jobs;
  EXPECT_EQ(jobs.add("genel-is", digest(4)), JobRegistration::added);
  EXPECT_EQ(jobs.add("genel-is", digest(4)), JobRegistration::known);
  jobs.forget("genel-is");
  EXPECT_EQ(jobs.add("genel-is", digest(5)), JobRegistration::added);
}

TEST(RecentJobs, CallsFromManyThreadsAreSerialised) {
  RecentJobs jobs;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&jobs, t] {
      for (int i = 0; i < 100; ++i)
        (void)jobs.add(std::to_string(t * 1000 + i), digest(static_cast<std::uint8_t>(t)));
    });
  for (auto& thread : threads)
    thread.join();
  const auto entries = jobs.entries();
  EXPECT_EQ(entries.size(), RecentJobs::capacity);
  std::set<std::string> ids;
  for (const auto& entry : entries)
    ids.insert(entry.id);
  EXPECT_EQ(ids.size(), RecentJobs::capacity);
}

} // namespace
} // namespace lumbex
