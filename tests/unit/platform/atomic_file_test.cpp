// Replacing a file whole: the refusals that come before any file is reached, and the quoted
// form of a path in its messages.
#include "platform/atomic_file.hpp"

#include "fakes/faulty_file_system.hpp"
#include "text/path_utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace lumbex::testing {
namespace {

using Step = FaultyFileSystem::Step;
const std::string os5 = platform::OsError{5}.message();

TEST(AtomicFile, TargetWithoutFolderIsRefused) {
  platform::RealFileSystem files;
  for (const char* text : {"", "/"}) {
    auto result = write_file_atomically(path_from_utf8(text), "x", files);
    ASSERT_FALSE(result) << text;
    EXPECT_EQ(result.error(), "Üst dizin yok");
  }
}

TEST(AtomicFile, CurrentFolderFailureStopsARelativeTarget) {
  FaultyFileSystem fs(Step::current_directory, platform::OsError{5});
  auto result = write_file_atomically(path_from_utf8("rel.txt"), "x", fs);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), os5);
}

TEST(AtomicFile, QuotedPathEscapesBackslashAndQuote) {
  EXPECT_EQ(quoted_path(path_from_utf8("a\\b\"ç")), "\"a\\\\b\\\"ç\"");
}

} // namespace
} // namespace lumbex::testing
