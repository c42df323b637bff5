#include "context/on_baski.hpp"

#include "ayarlar/settings_store.hpp"
#include "platform/env.hpp"
#include "platform/process_info.hpp"
#include "printer/goruntu/raster.hpp"
#include "support/test_files.hpp"
#include "support/test_paths.hpp"
#include "text/path_utf8.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

namespace lumbex {
namespace {

using testing::read_file;
using testing::write_file;

// A state over a file in a fresh folder.
struct StateInFolder {
  testing::TempDir dir;
  std::filesystem::path file = dir.path() / "on_baski.json";
  platform::RealFileSystem files;
  PrePrintState state{[path = file] { return std::optional(path); }, files};
};

TEST(PrePrintState, SignatureMustMatchAndBeNonEmpty) {
  StateInFolder s;
  write_file(s.file, R"({"P":{"satir":72,"imza":"A1"},"Q":{"satir":9,"imza":""}})");
  EXPECT_EQ(s.state.rows_already_printed("P", "A1"), 72u);
  EXPECT_EQ(s.state.rows_already_printed("P", "A2"), 0u);
  EXPECT_EQ(s.state.rows_already_printed("P", "a1"), 0u);
  EXPECT_EQ(s.state.rows_already_printed("Q", ""), 0u); // an empty signature never matches
  EXPECT_EQ(s.state.rows_already_printed("R", "A1"), 0u);
  EXPECT_EQ(s.state.rows_already_printed("P", "A1"), 72u); // a mismatch removes nothing
}

TEST(PrePrintState, UpdatesRewriteTheWholeFile) {
  StateInFolder s;
  s.state.update_on_baski("sanal", 0, "");
  EXPECT_FALSE(std::filesystem::exists(s.file)); // removing an absent key writes nothing

  s.state.update_on_baski("sanal", 72, "A1");
  EXPECT_EQ(read_file(s.file), R"({"sanal":{"satir":72,"imza":"A1"}})");
  s.state.update_on_baski("Termal", 3, "B");
  EXPECT_EQ(read_file(s.file), R"({"Termal":{"satir":3,"imza":"B"},"sanal":{"satir":72,"imza":"A1"}})");
  s.state.update_on_baski("sanal", 0, "");
  EXPECT_EQ(read_file(s.file), R"({"Termal":{"satir":3,"imza":"B"}})");
  s.state.update_on_baski("Termal", 0, "");
  EXPECT_EQ(read_file(s.file), "{}");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(PrePrintState, FileIsReadOnceAndBadFilesCountAsEmpty) {
  {
    StateInFolder s;
    write_file(s.file, R"({"P":{"satir":7,"imza":"S"}})");
    EXPECT_EQ(s.state.rows_already_printed("P", "S"), 7u);
    write_file(s.file, R"({"P":{"satir":8,"imza":"S"}})");
    EXPECT_EQ(s.state.rows_already_printed("P", "S"), 7u); // not read again
  }
  for (const char* bad : {"[]", R"({"P":{"satir":-7,"imza":"S"}})", R"({"P":{"satir":7,"im)"}) {
    StateInFolder s;
    write_file(s.file, bad);
    EXPECT_EQ(s.state.rows_already_printed("P", "S"), 0u) << bad;
    s.state.update_on_baski("Q", 1, "T");
    EXPECT_EQ(read_file(s.file), R"({"Q":{"satir":1,"imza":"T"}})") << bad;
  }
  {
    // Extra members load, and the next write drops them.
    StateInFolder s;
    write_file(s.file, R"({"P":{"satir":7,"imza":"S","not":true}})");
    s.state.update_on_baski("Q", 1, "T");
    EXPECT_EQ(read_file(s.file), R"({"P":{"satir":7,"imza":"S"},"Q":{"satir":1,"imza":"T"}})");
  }
}

// A name that a writer-less pipe, an endless device or an oversized file stands under is read at
// once as an empty state: nothing waits for a writer or reads past the bound.
TEST(PrePrintState, NoRegularFileOrAnOversizedOneCountsAsEmptyAtOnce) {
  const std::string entry = R"({"P":{"satir":7,"imza":"S"}})";
  {
    StateInFolder s;
    write_file(s.file, entry + std::string(1024 * 1024, ' '));
    EXPECT_EQ(s.state.rows_already_printed("P", "S"), 0u);
  }
  if (platform::target_os_name() != "linux") return; // pipes and device links are made with the shell
  for (const char* make : {"mkfifo", "ln -s /dev/zero"}) {
    StateInFolder s;
    const std::string command = std::string(make) + " '" + path_to_utf8(s.file) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(s.state.rows_already_printed("P", "S"), 0u) << command;
    s.state.update_on_baski("P", 7, "S"); // the next write puts a regular file in its place
    EXPECT_EQ(read_file(s.file), entry) << command;
  }
}

TEST(PrePrintState, SamePrinterUnderTwoFoldersKeepsSeparateFiles) {
  StateInFolder a;
  StateInFolder b;
  a.state.update_on_baski("Termal", 10, "X");
  b.state.update_on_baski("Termal", 20, "X");
  EXPECT_EQ(read_file(a.file), R"({"Termal":{"satir":10,"imza":"X"}})");
  EXPECT_EQ(read_file(b.file), R"({"Termal":{"satir":20,"imza":"X"}})");
}

// The state as start-up builds it lives beside config.json in LUMBEX_CONFIG_DIR. A label that
// printed 72 header rows ahead is stored, and the next label with the same signature skips them.
TEST(PrePrintState, ProcessStateCarriesTheWorkedPrePrint) {
  testing::TempDir dir;
  platform::set_env("LUMBEX_CONFIG_DIR", path_to_utf8(dir.path()));
  platform::RealFileSystem files;
  FolderSettingsStore store(files);
  ASSERT_EQ(on_baski_path(store), dir.path() / "on_baski.json");
  PrePrintState state([&store] { return on_baski_path(store); }, files);

  GreyImage label{380, 310, std::vector<std::uint8_t>(380 * 310, 255)};
  for (std::uint32_t y = 4; y <= 303; ++y)
    label.pixels[y * 380 + y] = 0;
  const BaskiOlcusu measures{180, 100, 0, 0};
  const AltKisim bottom{0, 10, true, false};

  const auto first =
      emit_label_raster(label, measures, bottom, {56.84f, state.rows_already_printed("sanal", "A1"), true});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->printed_ahead, 72u);
  state.update_on_baski("sanal", first->printed_ahead, "A1");
  EXPECT_EQ(read_file(dir.path() / "on_baski.json"), R"({"sanal":{"satir":72,"imza":"A1"}})");

  const std::uint32_t skip = state.rows_already_printed("sanal", "A1");
  EXPECT_EQ(skip, 72u);
  const auto next = emit_label_raster(label, measures, bottom, {56.84f, skip, true});
  ASSERT_TRUE(next.has_value());
  // ESC @, then straight to the block of rows 76..303 (228 rows) with no top margin.
  const std::vector<std::uint8_t> start{0x1B, 0x40, 0x1D, 0x76, 0x30, 0x00, 48, 0, 228, 0};
  ASSERT_GT(next->bytes.size(), start.size() + 48);
  EXPECT_EQ(std::vector<std::uint8_t>(next->bytes.begin(), next->bytes.begin() + 10), start);
  EXPECT_EQ(next->bytes[10 + 76 / 8], 0x80 >> (76 % 8)); // the first row sent is row 76

  state.update_on_baski("sanal", 0, "");
  EXPECT_EQ(read_file(dir.path() / "on_baski.json"), "{}");
  platform::set_env("LUMBEX_CONFIG_DIR", std::nullopt);
}

} // namespace
} // namespace lumbex
