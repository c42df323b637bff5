/*
 * Runs TreeRegistry against a JSON file in a temporary directory. A missing file reads as an empty
 * registry, and reading writes nothing. Changes made by one instance are in the file once that
 * instance is gone, and another instance reads them back. A "fail" list in the file scripts
 * statuses, and a file that does not parse makes calls fail with registry_bad_db while staying as
 * it was.
 */
#include "support/scratch_profile.hpp"
#include "platform/stand_ins/registry_tree.hpp"
#include "yonetim/registry_access.hpp"

#include <gtest/gtest.h>

namespace lumbex::testing {
namespace {

using namespace platform;

TEST(RegistryFile, NoFileIsAnEmptyRegistryAndNothingIsWrittenByReading) {
  TempDir tmp;
  TreeRegistry registry(tmp.path() / "registry.json");
  EXPECT_EQ(open_hkcu_key(registry, "Software", key_read).error().code, 2);
  // The failed open created no file.
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

TEST(RegistryFile, ChangesAreWrittenAndReadBackByAnotherInstance) {
  TempDir tmp;
  const auto file = tmp.path() / "registry.json";
  {
    // The inner scope ends this instance before the file is read.
    TreeRegistry registry(file);
    auto created = create_hkcu_key(registry, "Software\\Mozilla\\NativeMessagingHosts\\x", key_all_access);
    ASSERT_TRUE(created);
    ASSERT_TRUE(set_string_value(registry, created->key, "", "C:\\a\\firefox.json"));
    ASSERT_TRUE(set_dword_value(registry, created->key, "NoRepair", 1));
  }
  EXPECT_EQ(read_file(file), std::string("{\n"
                                         "  \"keys\": {\n"
                                         "    \"Software\": {},\n"
                                         "    \"Software\\\\Mozilla\": {},\n"
                                         "    \"Software\\\\Mozilla\\\\NativeMessagingHosts\": {},\n"
                                         "    \"Software\\\\Mozilla\\\\NativeMessagingHosts\\\\x\": {\n"
                                         "      \"\": {\n"
                                         "        \"text\": \"C:\\\\a\\\\firefox.json\\u0000\",\n"
                                         "        \"type\": 1\n"
                                         "      },\n"
                                         "      \"NoRepair\": {\n"
                                         "        \"hex\": \"01000000\",\n"
                                         "        \"type\": 4\n"
                                         "      }\n"
                                         "    }\n"
                                         "  }\n"
                                         "}\n"));
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"registry.json"});
  TreeRegistry again(file);
  // Different letter case and the 64-bit view flag still find the same key.
  auto key = open_hkcu_key(again, "software\\mozilla\\nativemessaginghosts\\X", key_read | key_wow64_64key);
  ASSERT_TRUE(key);
  EXPECT_EQ(read_default_string(again, *key), "C:\\a\\firefox.json");
}

TEST(RegistryFile, ScriptedStatusesFromTheFile) {
  TempDir tmp;
  const auto file = tmp.path() / "registry.json";
  // The first entry fails one query on Software\\A with 5 and is then used up; the entry with no
  // key fails creating Software\\B with 1016.
  write_file(file, R"({"keys": {"Software\\A": {"": {"type": 1, "text": "v"}}},
    "fail": [{"call": "RegQueryValueExW", "key": "Software\\A", "status": 5, "times": 1},
             {"call": "RegCreateKeyExW", "status": 1016}]})");
  TreeRegistry registry(file);
  auto key = open_hkcu_key(registry, "Software\\A", key_read);
  ASSERT_TRUE(key);
  EXPECT_EQ(read_default_string(registry, *key).error().code, 5);
  EXPECT_EQ(read_default_string(registry, *key), "v");
  EXPECT_EQ(create_hkcu_key(registry, "Software\\B", key_all_access).error().code, 1016);
}

TEST(RegistryFile, UnreadableFileFailsEveryCall) {
  TempDir tmp;
  const auto file = tmp.path() / "registry.json";
  write_file(file, "{\"keys\": [");
  TreeRegistry registry(file);
  EXPECT_EQ(open_hkcu_key(registry, "Software", key_read).error().code, registry_bad_db);
  EXPECT_EQ(create_hkcu_key(registry, "Software\\B", key_all_access).error().code, registry_bad_db);
  // The unparseable content was not overwritten.
  EXPECT_EQ(read_file(file), std::string("{\"keys\": ["));
}

} // namespace
} // namespace lumbex::testing
