// The pre-print state's file form, and the state over file systems that hold no real file.
#include "context/on_baski.hpp"

#include "fakes/faulty_file_system.hpp"
#include "fakes/memory_file_system.hpp"
#include "text/path_utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lumbex {
namespace {

// A record maps each key to a row count and a signature; only the members satir and imza are kept,
// in either order.
TEST(ParseOnBaskiFile, AcceptsExactlyTheStateForm) {
  const auto one = parse_on_baski_file(R"({"sanal":{"satir":72,"imza":"A1"}})");
  ASSERT_TRUE(one.has_value());
  EXPECT_EQ(*one, (OnBaskiKaydi{{"sanal", {72, "A1"}}}));

  // Whitespace around any token, a trailing CRLF, an empty signature and the largest 32-bit
  // unsigned count 4294967295 are accepted. An unknown member holding nested arrays and null is
  // accepted too, and then dropped.
  const auto spaced =
      parse_on_baski_file(" {\n \"a\" : { \"imza\" : \"\" , \"satir\" : 4294967295 } ,\"b\":{\"satir\":1,"
                          "\"imza\":\"x\",\"eski\":[1,{\"y\":null}]}}\r\n");
  ASSERT_TRUE(spaced.has_value());
  EXPECT_EQ(*spaced, (OnBaskiKaydi{{"a", {4294967295u, ""}}, {"b", {1, "x"}}}));

  // An empty object is a valid empty record, not a failure.
  EXPECT_EQ(parse_on_baski_file("{}").value(), OnBaskiKaydi{});

  // These are refused: a non-object top level, a negative, fractional or 2^32 count, a missing or
  // repeated member, an array entry, a non-string signature, trailing text, a cut-off file and an
  // empty text.
  for (const char* bad : {
           "[]",
           R"({"a":{"satir":-1,"imza":"x"}})",
           R"({"a":{"satir":1.5,"imza":"x"}})",
           R"({"a":{"satir":4294967296,"imza":"x"}})",
           R"({"a":{"satir":1}})",
           R"({"a":{"imza":"x"}})",
           R"({"a":{"satir":1,"satir":2,"imza":"x"}})",
           R"({"a":{"satir":1,"imza":"x","imza":"y"}})",
           R"({"a":[1,"x"]})",
           R"({"a":{"satir":1,"imza":2}})",
           R"({"a":{"satir":1,"imza":"x"}} x)",
           R"({"a":{"satir":1,"imza":"x")",
           "",
       }) {
    EXPECT_FALSE(parse_on_baski_file(bad).has_value()) << bad;
  }
}

TEST(SerializeOnBaski, CompactWithSatirBeforeImzaAndJsonEscapes) {
  EXPECT_EQ(serialize_on_baski({}), "{}");
  EXPECT_EQ(serialize_on_baski({{"sanal", {72, "A1"}}}), R"({"sanal":{"satir":72,"imza":"A1"}})");
  const std::string written = serialize_on_baski({{"Yazıcı \"1\"\\\n\x01", {5, "B"}}, {"Z", {4294967295u, ""}}});
  EXPECT_EQ(written, "{\"Yazıcı \\\"1\\\"\\\\\\n\\u0001\":{\"satir\":5,\"imza\":\"B\"},"
                     "\"Z\":{\"satir\":4294967295,\"imza\":\"\"}}");
  EXPECT_EQ(parse_on_baski_file(written).value().size(), 2u);
}

TEST(PrePrintState, WithoutAPathNothingIsReadOrWritten) {
  int asked = 0;
  // The provider gives no path, so this file system, which faults at its create step, is never
  // reached; the updated count still answers from memory.
  testing::FaultyFileSystem files(testing::FaultyFileSystem::Step::create);
  PrePrintState state(
      [&asked]() -> std::optional<std::filesystem::path> {
        ++asked;
        return std::nullopt;
      },
      files);
  state.update_on_baski("P", 5, "S");
  EXPECT_EQ(state.rows_already_printed("P", "S"), 5u); // kept in memory for this process
  EXPECT_EQ(asked, 2);                                 // once to load, once to write
}

TEST(PrePrintState, FileIsReadThroughTheLentFileSystem) {
  // The file exists only in the memory file system: the state can find it there alone.
  testing::MemoryFileSystem files;
  const auto path = files.current / "on_baski.json";
  files.files[path] = R"({"P":{"satir":7,"imza":"S"}})";
  PrePrintState state([path] { return std::optional(path); }, files);
  EXPECT_EQ(state.rows_already_printed("P", "S"), 7u);
  EXPECT_EQ(state.rows_already_printed("P", "S"), 7u);
  // Two lookups cost a single read, so the record loaded by the first query serves the second.
  EXPECT_EQ(files.calls, std::vector<std::string>{"read_regular_file " + path_to_utf8(path)});
}

} // namespace
} // namespace lumbex
