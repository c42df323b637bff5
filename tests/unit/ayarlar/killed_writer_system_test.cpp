// platform/atomic_file with its writer killed mid-write: the writer runs in a child copy of this
// executable (StoreChild.Run in child_tasks_system_test.cpp), so the test lives beside it.
#include "store_test_support_system.hpp"
#include "support/test_paths.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace lumbex::testing {
namespace {

// A writer killed at a random moment leaves the target whole: old or new, never mixed.
TEST(AtomicFile, KilledWriterLeavesAWholeTarget) {
  const std::string a(1 << 20, 'a');
  const std::string b(3 << 19, 'b');
  std::mt19937 random(12345);
  for (int round = 0; round < 6; ++round) {
    TempDir tmp;
    auto child = start_child_task("rewrite_forever", tmp.path());
    ASSERT_TRUE(wait_for_file(tmp.path() / "started"));
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 100));
    child->kill();
    child->wait();
    const auto content = read_file(tmp.path() / "target.bin");
    ASSERT_TRUE(content);
    EXPECT_TRUE(*content == a || *content == b) << "round " << round << ": " << content->size() << " bytes";
  }
}

} // namespace
} // namespace lumbex::testing
