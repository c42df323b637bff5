/*
 * Drives the registry helpers through FakeRegistry, an in-memory registry that logs each call by
 * name and key path and can be scripted to return a status for a call on a key. Each test builds
 * its own registry, seeds keys with put_value or creates them through the helpers, then checks
 * decoded text, error codes, stored bytes, dispositions or the call log. The tests trace
 * read_default_string through value types, decoding and buffer growth, check writes byte for byte,
 * and check RegistryKey ownership by counting close calls.
 */
#include "fakes/fake_registry.hpp"
#include "yonetim/registry_access.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lumbex::testing {
namespace {

using namespace platform;

// Shared by the tests, but each test makes a new registry, so nothing stored under this path
// carries over from one test to the next.
const std::string key_path = "Software\\Lumbex\\Deneme";

// The UTF-16 little-endian bytes of an ASCII text.
std::string wide_bytes(std::string_view ascii) {
  // Each character gets a zero high byte, so "ab" becomes the four bytes a,0,b,0, and a NUL in the
  // input becomes the two-byte terminator that the cases below append.
  std::string out;
  for (const char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

// One row of the default-value table: the type and raw bytes stored, then either the text
// read_default_string must return or the error code it must fail with.
struct DefaultValueCase {
  const char* name;
  std::uint32_t type;
  std::string bytes;
  std::expected<std::string, std::int32_t> expected;
  int queries; // RegQueryValueExW calls made
};

TEST(ReadDefaultString, ValueTypesAndSizes) {
  const std::string long_text(1500, 'x'); // 3000 bytes: above the first 2048-byte buffer
  // Trailing NULs may be absent, and any number of them are dropped. Multi-string entries are
  // joined with a newline, expand strings come back unexpanded, and a final odd byte is ignored. A
  // surrogate pair becomes one UTF-8 sequence, an unpaired surrogate is replaced rather than
  // failing, and non-string types fail with 222. The long case stores 3002 bytes, so the 2048-byte
  // first query reports more data and the second succeeds, which makes 2 queries.
  const std::vector<DefaultValueCase> cases = {
      {"sz with its NUL", reg_sz, wide_bytes(std::string("C:\\m\\chrome.json") + '\0'), "C:\\m\\chrome.json", 1},
      {"sz without a NUL", reg_sz, wide_bytes("C:\\m\\chrome.json"), "C:\\m\\chrome.json", 1},
      {"sz with several NULs", reg_sz, wide_bytes(std::string("abc") + '\0' + '\0' + '\0'), "abc", 1},
      {"empty sz", reg_sz, "", "", 1},
      {"long sz after one growth", reg_sz, wide_bytes(long_text + '\0'), long_text, 2},
      {"multi sz a and b", reg_multi_sz, wide_bytes(std::string("a") + '\0' + "b" + '\0' + '\0'), "a\nb", 1},
      {"expand sz is not expanded", reg_expand_sz, wide_bytes("%TEMP%\\x"), "%TEMP%\\x", 1},
      {"odd last byte ignored", reg_sz, wide_bytes("ab") + "c", "ab", 1},
      {"utf-16 beyond ascii", reg_sz, std::string("\xe7\x00\x3c\xd8\x00\xdf", 6), "ç\xF0\x9F\x8C\x80", 1},
      {"unpaired surrogate", reg_sz,
       std::string("\x00\xd8"
                   "a\x00",
                   4),
       "\xEF\xBF\xBD"
       "a",
       1},
      {"dword 222", reg_dword, std::string("\x01\0\0\0", 4), std::unexpected(222), 1},
      {"binary 222", reg_binary, "ab", std::unexpected(222), 1},
      {"none 222", reg_none, "", std::unexpected(222), 1},
      {"type above qword 222", 12, wide_bytes("x"), std::unexpected(222), 1},
  };
  // A fresh registry per case keeps the query count below from adding up across cases.
  for (const auto& c : cases) {
    FakeRegistry registry;
    registry.put_value(key_path, "", c.type, c.bytes);
    auto key = open_hkcu_key(registry, key_path, key_read);
    ASSERT_TRUE(key) << c.name;
    auto text = read_default_string(registry, *key);
    if (c.expected) {
      ASSERT_TRUE(text) << c.name << ": " << text.error().code;
      EXPECT_EQ(*text, *c.expected) << c.name;
    } else {
      ASSERT_FALSE(text) << c.name;
      EXPECT_EQ(text.error().code, c.expected.error()) << c.name;
    }
    // The fake logs each query as the call name, a space and the key path, so this counts the
    // queries that one read_default_string call made.
    EXPECT_EQ(std::ranges::count(registry.calls(), "RegQueryValueExW " + key_path), c.queries) << c.name;
  }
}

TEST(ReadDefaultString, StatusesOfTheRegistryAreTheErrors) {
  {
    FakeRegistry registry;
    // Only a named value exists, so the default value is missing and the registry's status 2 comes
    // back as the error code.
    registry.put_value(key_path, "named", reg_sz, wide_bytes("x"));
    auto key = open_hkcu_key(registry, key_path, key_read);
    ASSERT_TRUE(key);
    auto text = read_default_string(registry, *key);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().code, 2);
  }
  {
    FakeRegistry registry;
    registry.put_value(key_path, "", reg_sz, wide_bytes("x"));
    // Only the query is scripted to fail, so opening still succeeds and the read returns status 5
    // unchanged.
    registry.script_status("RegQueryValueExW", key_path, 5);
    auto key = open_hkcu_key(registry, key_path, key_read);
    ASSERT_TRUE(key);
    auto text = read_default_string(registry, *key);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().code, 5);
  }
}

TEST(ReadDefaultString, GrowsAsOftenAsTheValueKeepsGrowing) {
  // Each answer claims a larger size than the buffer just offered: every retry grows it.
  class GrowingRegistry final : public TreeRegistry {
  public:
    GrowingRegistry() : TreeRegistry(std::nullopt) {}
    std::int32_t query_value(RegistryHandle, const char16_t*, std::uint32_t& type, std::uint8_t* data,
                             std::uint32_t& size) override {
      // Records each size offered and, below 9000, asks for 3000 more. The offers run 2048, 5048,
      // 8048 and then 11048, which succeeds, showing that the helper retries with the size
      // reported each time.
      sizes.push_back(size);
      if (size < 9000) {
        size += 3000;
        return registry_more_data;
      }
      type = reg_sz;
      data[0] = 'k';
      data[1] = 0;
      // A single UTF-16 unit with no terminator, which still decodes as "k".
      size = 2;
      return registry_success;
    }
    std::vector<std::uint32_t> sizes;
  };
  GrowingRegistry registry;
  RegistryKey key(registry, 0x40);
  auto text = read_default_string(registry, key);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "k");
  EXPECT_EQ(registry.sizes, (std::vector<std::uint32_t>{2048, 5048, 8048, 11048}));
  key = RegistryKey();
}

TEST(RegistryWrites, StringAndDwordValuesCarryTheirExactBytes) {
  FakeRegistry registry;
  auto created = create_hkcu_key(registry, key_path, key_all_access);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->disposition, reg_created_new_key);
  ASSERT_TRUE(set_string_value(registry, created->key, "", ""));
  ASSERT_TRUE(set_string_value(registry, created->key, "DisplayName", "Lumbex Ç"));
  ASSERT_TRUE(set_dword_value(registry, created->key, "NoModify", 1));
  const auto empty = registry.stored_value(key_path, "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->type, reg_sz);
  EXPECT_EQ(empty->bytes, std::string(2, '\0'));
  const auto name = registry.stored_value(key_path, "DisplayName");
  ASSERT_TRUE(name);
  // Eight characters at two bytes each plus the two-byte terminator make 18 bytes, with Ç stored
  // as the unit C7 00.
  EXPECT_EQ(name->bytes, std::string("L\0u\0m\0b\0e\0x\0 \0\xc7\0\0\0", 18));
  const auto dword = registry.stored_value(key_path, "NoModify");
  ASSERT_TRUE(dword);
  EXPECT_EQ(dword->type, reg_dword);
  EXPECT_EQ(dword->bytes, std::string("\x01\0\0\0", 4));
}

TEST(RegistryWrites, CreatingAnExistingKeyOpensItAndChangesNothing) {
  FakeRegistry registry;
  registry.put_value(key_path, "", reg_sz, wide_bytes("eski"));
  auto created = create_hkcu_key(registry, key_path, key_read | key_write | key_wow64_32key);
  ASSERT_TRUE(created);
  // The key already exists from put_value, so creation only opens it and the old value survives.
  EXPECT_EQ(created->disposition, reg_opened_existing_key);
  EXPECT_EQ(read_default_string(registry, created->key), "eski");
  EXPECT_TRUE(registry.has_key("Software\\Lumbex"));
}

TEST(RegistryWrites, FailuresAreTheStatusOfTheCall) {
  FakeRegistry registry;
  registry.script_status("RegCreateKeyExW", key_path, 5);
  auto created = create_hkcu_key(registry, key_path, key_all_access);
  ASSERT_FALSE(created);
  EXPECT_EQ(created.error().code, 5);
  // The failed create left no key, so both open and delete then see a missing key and return 2.
  EXPECT_FALSE(registry.has_key(key_path));
  EXPECT_EQ(open_hkcu_key(registry, key_path, key_read).error().code, 2);
  EXPECT_EQ(delete_hkcu_key(registry, key_path, key_wow64_32key).error().code, 2);

  // A key opened for reading cannot be written through.
  registry.put_value(key_path, "", reg_sz, wide_bytes("x"));
  auto read_only = open_hkcu_key(registry, key_path, key_read);
  ASSERT_TRUE(read_only);
  EXPECT_EQ(set_string_value(registry, *read_only, "", "y").error().code, 5);
}

TEST(RegistryKeys, EveryOpenedKeyIsClosedOnceAndRootsNever) {
  FakeRegistry registry;
  {
    auto created = create_hkcu_key(registry, key_path, key_all_access);
    ASSERT_TRUE(created);
    // The moved-from key left in created must not close again; the two close calls counted below
    // show that only the moved and opened keys close.
    auto moved = std::move(created->key);
    auto opened = open_hkcu_key(registry, key_path, key_read);
    ASSERT_TRUE(opened);
    EXPECT_EQ(registry.open_keys(), 2u);
  }
  EXPECT_EQ(registry.open_keys(), 0u);
  EXPECT_EQ(std::ranges::count_if(registry.calls(), [](const std::string& c) { return c.starts_with("RegCloseKey"); }),
            2);
  { RegistryKey root(registry, hkey_current_user); }
  EXPECT_TRUE(is_predefined_key(hkey_current_user));
  EXPECT_FALSE(is_predefined_key(0x1000));
  EXPECT_EQ(std::ranges::count_if(registry.calls(), [](const std::string& c) { return c.starts_with("RegCloseKey"); }),
            2);
}

TEST(RegistryKeys, DeleteRefusesAKeyWithSubkeys) {
  FakeRegistry registry;
  registry.put_value(key_path + "\\Alt", "", reg_sz, "");
  // The Alt subkey that put_value created blocks deleting its parent with 5. Deleting it by its
  // lowercase name works, so key names match regardless of case.
  EXPECT_EQ(delete_hkcu_key(registry, key_path, 0).error().code, 5);
  EXPECT_TRUE(delete_hkcu_key(registry, key_path + "\\alt", 0));
  EXPECT_TRUE(delete_hkcu_key(registry, key_path, 0));
  EXPECT_FALSE(registry.has_key(key_path));
  EXPECT_TRUE(registry.has_key("Software\\Lumbex"));
}

} // namespace
} // namespace lumbex::testing
