// Replacing a file whole through a temporary file beside it, on real folders: the content,
// relative targets, each step made to fail, taken names, folders that are not Unicode.
#include "platform/atomic_file.hpp"

#include "fakes/faulty_file_system.hpp"
#include "platform/file_detail.hpp"
#include "support/not_unicode.hpp"
#include "support/test_files.hpp"
#include "support/test_paths.hpp"
#include "text/path_utf8.hpp"

#include <gtest/gtest.h>

namespace lumbex::testing {
namespace {

using Step = FaultyFileSystem::Step;
// Prefix of errors from the steps that move the temporary file onto the target: the attribute
// change and the rename, and a folder standing where the target should be.
const std::string persist = "Dosya kaydedilemedi: failed to persist temporary file: ";

TEST(AtomicFile, CreatesReplacesAndWritesEmptyContent) {
  platform::RealFileSystem files;
  TempDir tmp;
  const auto target = tmp.path() / "hedef.json";
  ASSERT_TRUE(write_file_atomically(target, "ilk", files));
  EXPECT_EQ(read_file(target), "ilk");
  ASSERT_TRUE(write_file_atomically(target, "ikinci içerik", files));
  EXPECT_EQ(read_file(target), "ikinci içerik");
  ASSERT_TRUE(write_file_atomically(target, "", files));
  EXPECT_EQ(read_file(target), "");
  // No trace of the temporary file survives: the target lacks the temporary attribute and the
  // folder holds only the target.
  EXPECT_FALSE(platform::detail::has_temporary_attribute(target));
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"hedef.json"});
}

TEST(AtomicFile, PartialWritesAreContinued) {
  TempDir tmp;
  FaultyFileSystem fs;
  // Each write accepts at most 7 bytes, so 1000 bytes take 142 full writes plus one of 6; the
  // content must still arrive whole.
  fs.limit_write(7);
  std::string content;
  // The repeating a to z pattern makes a lost or reordered chunk change the content.
  for (int i = 0; i < 1000; ++i)
    content.push_back(static_cast<char>('a' + i % 26));
  ASSERT_TRUE(write_file_atomically(tmp.path() / "t", content, fs));
  EXPECT_EQ(read_file(tmp.path() / "t"), content);
}

TEST(AtomicFile, RelativeTargetKeepsTheTemporaryFileBesideIt) {
  platform::RealFileSystem files;
  TempDir tmp;
  std::filesystem::create_directory(tmp.path() / "alt");
  // The relative targets resolve against this folder; afterwards only the targets are present, so
  // the temporary files were made beside them and removed.
  ScopedCurrentDir cwd(tmp.path());
  ASSERT_TRUE(write_file_atomically(path_from_utf8("alt/dosya.txt"), "x", files));
  ASSERT_TRUE(write_file_atomically(path_from_utf8("bare.txt"), "y", files));
  EXPECT_EQ(read_file(tmp.path() / "alt" / "dosya.txt"), "x");
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"alt", "bare.txt"}));
  EXPECT_EQ(names_in(tmp.path() / "alt"), std::vector<std::string>{"dosya.txt"});
}

TEST(AtomicFile, MissingFolderFailsAtCreationWithTheTemporaryPath) {
  platform::RealFileSystem files;
  TempDir tmp;
  const auto folder = tmp.path() / "yok";
  auto result = write_file_atomically(folder / "t.json", "x", files);
  ASSERT_FALSE(result);
  // Creating a file in the same missing folder gives the OS's own message for this failure, so the
  // expected text does not depend on platform wording.
  auto os = platform::detail::create_new_file(folder / "probe", false);
  ASSERT_FALSE(os);
  const std::string prefix = os.error().message() + " at path ";
  const std::string quoted_folder = quoted_path(folder);
  // The error names the temporary file inside the folder, whose name is not known, so the quoted
  // folder is compared without its closing quote.
  EXPECT_TRUE(result.error().starts_with(prefix + quoted_folder.substr(0, quoted_folder.size() - 1))) << result.error();
  // A failed write must not create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(AtomicFile, FolderAsTargetFailsAtTheRenameAndLeavesNothing) {
  platform::RealFileSystem files;
  TempDir tmp;
  std::filesystem::create_directory(tmp.path() / "klasor");
  write_file(tmp.path() / "klasor" / "icinde", "z");
  // A folder as the target fails only when the temporary file is moved over it; the folder and its
  // file stay untouched.
  auto result = write_file_atomically(tmp.path() / "klasor", "x", files);
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with(persist)) << result.error();
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"klasor"});
  EXPECT_EQ(read_file(tmp.path() / "klasor" / "icinde"), "z");
}

// Each step made to fail: the error text, the old target kept, no temporary file left.
struct FaultCase {
  const char* name;
  Step step;
  // How the error text starts; `exact` when it must be all of it.
  std::string expected;
  bool exact;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class AtomicFileFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AtomicFileFault, KeepsTheTargetAndRemovesTheTemporaryFile) {
  const auto& c = GetParam();
  TempDir tmp;
  const auto target = tmp.path() / "hedef";
  write_file(target, "eski içerik");
  // Every case fails with OS error 5 at its step, so the expected texts are built from that
  // error's message.
  FaultyFileSystem fs(c.step, platform::OsError{5});
  auto result = write_file_atomically(target, "yeni içerik", fs);
  ASSERT_FALSE(result);
  if (c.exact)
    EXPECT_EQ(result.error(), c.expected);
  else
    EXPECT_TRUE(result.error().starts_with(c.expected)) << result.error();
  EXPECT_EQ(read_file(target), "eski içerik");
  // Whatever step fails, the old content survives and the temporary file is gone.
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"hedef"});
}

const std::string os5 = platform::OsError{5}.message();

// Create and write errors name the temporary path, so only the text up to its opening quote is
// fixed; a write taking no bytes reports the buffer as not written whole; a flush error is the
// bare OS message.
INSTANTIATE_TEST_SUITE_P(Steps, AtomicFileFault,
                         ::testing::Values(FaultCase{"create", Step::create, os5 + " at path \"", false},
                                           FaultCase{"write", Step::write, os5 + " at path \"", false},
                                           FaultCase{"write_nothing", Step::write_nothing,
                                                     "failed to write whole buffer at path \"", false},
                                           FaultCase{"flush", Step::flush, os5, true},
                                           FaultCase{"set_attribute", Step::set_attribute, persist + os5, true},
                                           FaultCase{"rename", Step::rename, persist + os5, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(AtomicFile, TakenNamesAreRedrawn) {
  TempDir tmp;
  FaultyFileSystem fs;
  // The first three drawn names are reported taken, so the fourth creation succeeds: four
  // creations in all.
  fs.collide_names(3);
  ASSERT_TRUE(write_file_atomically(tmp.path() / "t", "x", fs));
  EXPECT_EQ(fs.creations(), 4);
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"t"});
}

TEST(AtomicFile, GivesUpAfter65536TakenNames) {
  platform::RealFileSystem files;
  TempDir tmp;
  FaultyFileSystem fs;
  // With every name taken, the write gives up after 65536 creations and names the folder, leaving
  // no file behind.
  fs.collide_names(-1);
  auto result = write_file_atomically(tmp.path() / "t", "x", fs);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "too many temporary files exist at path " + quoted_path(tmp.path()));
  EXPECT_EQ(fs.creations(), 65536);
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

TEST(AtomicFile, FolderThatIsNotUnicode) {
  platform::RealFileSystem files;
  // Written through the native path; in a message the name shows U+FFFD.
  EXPECT_EQ(quoted_path(not_unicode_name("a", "b")), "\"a\xEF\xBF\xBD"
                                                     "b\"");
  TempDir tmp;
  const auto folder = not_unicode_folder(tmp.path(), "ayar");
  // Writing goes through the native path, so a name that is not valid UTF-8 still reaches the
  // folder.
  ASSERT_TRUE(write_file_atomically(folder / "hedef.json", "yeni", files));
  EXPECT_EQ(read_file(tmp.path() / "ayar" / "hedef.json"), "yeni");
  const auto missing = write_file_atomically(folder / "yok" / "hedef.json", "x", files);
  ASSERT_FALSE(missing);
  const std::string shown_folder = quoted_path(folder / "yok");
  // As with the missing folder above, the folder is matched without its closing quote, and its
  // shown form must contain the replacement character.
  EXPECT_NE(missing.error().find(" at path " + shown_folder.substr(0, shown_folder.size() - 1)), std::string::npos)
      << missing.error();
  EXPECT_NE(shown_folder.find("\xEF\xBF\xBD"), std::string::npos);
}

} // namespace
} // namespace lumbex::testing
