#include "platform/stand_ins/registry_tree.hpp"
#include "support/scratch_profile.hpp"
#include "yonetim/registry_access.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace lumbex::testing {
namespace {

using namespace platform;

TEST(RegistryFile, NoFileIsAnEmptyRegistryAndNothingIsWrittenByReading) {
  TempDir tmp;
  TreeRegistry registry(tmp.path() / "registry.json");
  EXPECT_EQ(open_hkcu_key(registry, "Software", key_read).error().code, 2);
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

TEST(RegistryFile, ChangesAreWrittenAndReadBackByAnotherInstance) {
  TempDir tmp;
  const auto file = tmp.path() / "registry.json";
  {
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
  auto key = open_hkcu_key(again, "software\\mozilla\\nativemessaginghosts\\X", key_read | key_wow64_64key);
  ASSERT_TRUE(key);
  EXPECT_EQ(read_default_string(again, *key), "C:\\a\\firefox.json");
}

TEST(RegistryFile, ScriptedStatusesFromTheFile) {
  TempDir tmp;
  const auto file = tmp.path() / "registry.json";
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

// Each step may first rewrite the file, then makes one call and expects its status.
TEST(RegistryFile, TheFilesScriptedStatusesAreTheOnesItHoldsAtEachCall) {
  using Call = std::function<std::int32_t(TreeRegistry&)>;
  const Call open_a = [](TreeRegistry& r) {
    auto key = open_hkcu_key(r, "Software\\A", key_read);
    return key ? 0 : key.error().code;
  };
  const Call create_b = [](TreeRegistry& r) {
    auto created = create_hkcu_key(r, "Software\\B", key_all_access);
    return created ? 0 : created.error().code;
  };
  const Call set_b = [](TreeRegistry& r) {
    auto created = create_hkcu_key(r, "Software\\B", key_all_access);
    if (!created) return created.error().code;
    auto set = set_string_value(r, created->key, "", "v");
    return set ? 0 : set.error().code;
  };
  const std::string keys = R"("keys": {"Software\\A": {}})";
  const std::string plain = "{" + keys + "}";
  auto failing = [&](const std::string& entries) { return "{" + keys + R"(, "fail": [)" + entries + "]}"; };
  struct Step {
    std::optional<std::string> file;
    const Call* call;
    std::int32_t status;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::string open_fails = R"({"call": "RegOpenKeyExW", "key": "software\\a", "status": 5})";
  const std::string create_fails_once = R"({"call": "RegCreateKeyExW", "status": 1016, "times": 1})";
  const std::string set_fails_twice = R"({"call": "RegSetValueExW", "key": "Software\\B", "status": 5, "times": 2})";
  const std::vector<Case> cases = {
      {"the very first call, then a file without it",
       {{failing(open_fails), &open_a, 5},
        {std::nullopt, &open_a, 5},
        {plain, &open_a, 0},
        {std::nullopt, &open_a, 0}}},
      {"written between two calls: the next one fails",
       {{plain, &open_a, 0}, {failing(open_fails), &open_a, 5}, {plain, &open_a, 0}}},
      {"a later call of another kind, hit exactly",
       {{failing(set_fails_twice), &open_a, 0},
        {std::nullopt, &create_b, 0},
        {std::nullopt, &set_b, 5},
        {std::nullopt, &set_b, 5},
        {std::nullopt, &set_b, 0}}},
      {"an entry's uses count while the file keeps it, and start again when it comes back",
       {{failing(create_fails_once), &create_b, 1016},
        {std::nullopt, &create_b, 0},
        {failing(open_fails + ", " + create_fails_once), &create_b, 0},
        {std::nullopt, &open_a, 5},
        {plain, &create_b, 0},
        {failing(create_fails_once), &create_b, 1016}}},
  };
  for (const auto& c : cases) {
    TempDir tmp;
    const auto file = tmp.path() / "registry.json";
    TreeRegistry registry(file);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const auto& step = c.steps[i];
      if (step.file) write_file(file, *step.file);
      EXPECT_EQ((*step.call)(registry), step.status) << c.name << ", step " << i + 1;
    }
  }
}

TEST(RegistryFile, UnreadableFileFailsEveryCall) {
  TempDir tmp;
  const auto file = tmp.path() / "registry.json";
  write_file(file, "{\"keys\": [");
  TreeRegistry registry(file);
  EXPECT_EQ(open_hkcu_key(registry, "Software", key_read).error().code, registry_bad_db);
  EXPECT_EQ(create_hkcu_key(registry, "Software\\B", key_all_access).error().code, registry_bad_db);
  EXPECT_EQ(read_file(file), std::string("{\"keys\": ["));
}

} // namespace
} // namespace lumbex::testing
