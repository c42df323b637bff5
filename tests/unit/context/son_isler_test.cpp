/*
 * Runs the RecentJobs checks through son_isler.hpp with the IcerikOzeti digest type. They cover
 * registration outcomes, byte-exact identifiers, eviction of the oldest at 200, forget keeping the
 * order, and adds from four threads at once.
 */
#include "context/son_isler.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace lumbex {
namespace {

// Builds a digest whose first byte is ilk and whose other bytes are zero.
IcerikOzeti ozet(std::uint8_t ilk) {
  IcerikOzeti o{};
  o[0] = ilk;
  return o;
}

TEST(RecentJobs, SameDigestIsKnownOtherDigestIsRefusedAndFirstContentStays) {
  RecentJobs jobs;
  EXPECT_EQ(jobs.add("is-1", ozet(1)), JobRegistration::added);
  EXPECT_EQ(jobs.add("is-1", ozet(1)), JobRegistration::known);

  // Only byte 31 differs, so the add below is other_content, and a later add with the first digest
  // is still known.
  auto degisik = ozet(1);
  degisik[31] = 7;
  EXPECT_EQ(jobs.add("is-1", degisik), JobRegistration::other_content);

  EXPECT_EQ(jobs.add("is-1", ozet(1)), JobRegistration::known);
  EXPECT_EQ(jobs.entries().size(), 1u);
}

// Identifiers that differ only by letter case count as different jobs.
TEST(RecentJobs, IdentifiersAreComparedByteForByte) {
  RecentJobs jobs;
  EXPECT_EQ(jobs.add("Is-1", ozet(1)), JobRegistration::added);
  EXPECT_EQ(jobs.add("is-1", ozet(2)), JobRegistration::added);
  EXPECT_EQ(jobs.entries().size(), 2u);
}

TEST(RecentJobs, The201stIdentifierEvictsTheOldest) {
  RecentJobs jobs;
  EXPECT_EQ(jobs.add("ilk", ozet(9)), JobRegistration::added);
  for (int i = 0; i < 199; ++i) {
    EXPECT_EQ(jobs.add("is-" + std::to_string(i), ozet(0)), JobRegistration::added);
  }
  // ilk is still known as the 200th entry. This does not move it to the back, so the 201st add
  // below evicts it and a later add of ilk counts as new.
  EXPECT_EQ(jobs.add("ilk", ozet(9)), JobRegistration::known);
  EXPECT_EQ(jobs.add("is-199", ozet(0)), JobRegistration::added);
  EXPECT_EQ(jobs.entries().size(), 200u);
  EXPECT_EQ(jobs.entries().front().id, "is-0");
  EXPECT_EQ(jobs.add("ilk", ozet(3)), JobRegistration::added);
}

TEST(RecentJobs, ForgetRemovesOnlyThatIdentifierAndKeepsTheOrder) {
  RecentJobs jobs;
  for (const char* kimlik : {"a", "b", "c"})
    ASSERT_EQ(jobs.add(kimlik, ozet(0)), JobRegistration::added);
  jobs.forget("b");
  // An identifier that was never added is ignored.
  jobs.forget("yok");
  const auto entries = jobs.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, "a");
  EXPECT_EQ(entries[1].id, "c");
  EXPECT_EQ(jobs.add("b", ozet(5)), JobRegistration::added);
}

TEST(RecentJobs, RegistryRemembersAcrossCallsUntilForgotten) {
  RecentJobs jobs;
  EXPECT_EQ(jobs.add("genel-is", ozet(4)), JobRegistration::added);
  EXPECT_EQ(jobs.add("genel-is", ozet(4)), JobRegistration::known);
  jobs.forget("genel-is");
  EXPECT_EQ(jobs.add("genel-is", ozet(5)), JobRegistration::added);
}

TEST(RecentJobs, CallsFromManyThreadsAreSerialised) {
  RecentJobs jobs;
  std::vector<std::thread> threads;
  // Each thread adds 100 ids of its own. The 400 in all overflow capacity, and the set shows the
  // survivors hold no duplicates.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&jobs, t] {
      for (int i = 0; i < 100; ++i)
        (void)jobs.add(std::to_string(t * 1000 + i), ozet(static_cast<std::uint8_t>(t)));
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
