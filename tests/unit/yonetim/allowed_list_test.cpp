/*
 * These tests check how allowed_list builds a native-messaging allow list from a browser name, an
 * optional previous manifest as parsed JSON, and extension ids. For chrome and edge, the previous
 * allowed_origins entries come first, followed by new chrome-extension origins, with repeats
 * dropped. For firefox, the result is only ever the fixed gecko id, and a previous list holding
 * anything else is refused. The table pins down both the results and which error wins when several
 * inputs are bad. A second test covers the firefox bound on the previous list. A third calls the
 * helpers collect_chromium_origins, has_foreign_gecko_entry and validate_chromium_id directly.
 */
#include "json/reader.hpp"
#include "yonetim/allowed_list.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lumbex::testing {
namespace {

const std::string a_id = "gobelinapmedkfjocaphinglembodkaf";
const std::string b_id = "pindolecamgbhfakjonepdcilgahmbok";
const std::string c_id = "aaaabbbbccccddddeeeeffffgggghhhh";
const std::string gecko = "{7c0b5e21-94ad-4f3e-8b6d-15a2e9c4f083}";
std::string origin(const std::string& id) {
  return "chrome-extension://" + id + "/";
}

const std::string id_error = "Eklenti kimliği a\xE2\x80\x93p harflerinden oluşan 32 karakter olmalı.";
const std::string browser_error = "Chrome, Edge veya Firefox seçin.";
const std::string chromium_previous_error = "Önceki host izinleri geçersiz; kayıt korundu.";
const std::string too_long_error = "Önceki host izin listesi çok uzun.";
const std::string firefox_previous_error = "Önceki Firefox host izinleri geçersiz; kayıt korundu.";
const std::string firefox_foreign_error = "Önceki Firefox host kimliği geçersiz; kayıt korundu.";
const std::string firefox_id_error = "Firefox eklenti kimliği bu ürünün sabit Gecko kimliği olmalı.";

// A previous manifest whose allowed_origins holds `count` copies of one origin.
std::string repeated_origins(int count) {
  std::string text = "{\"allowed_origins\":[";
  for (int i = 0; i < count; ++i)
    text += (i ? ",\"" : "\"") + origin(a_id) + "\"";
  return text + "]}";
}

struct Case {
  const char* name;
  std::string browser;
  // nullopt means there was no previous manifest; the loop passes it to allowed_list as a null
  // pointer.
  std::optional<std::string> previous; // JSON text
  std::vector<std::string> ids;
  // Holds either the exact list in order or the exact error message.
  std::expected<std::vector<std::string>, std::string> expected;
};

TEST(AllowedList, Cases) {
  using V = std::vector<std::string>;
  // Points the table pins down: the 128-entry bound counts raw previous entries before repeats are
  // dropped, so 129 copies of one origin fail. An id check comes before the previous-list check on
  // firefox, since "x" with "[]" reports the id error. Browser names match exactly, so "Firefox"
  // and "chromes" are refused.
  const std::vector<Case> cases = {
      {"chrome, two ids", "chrome", std::nullopt, {a_id, b_id}, V{origin(a_id), origin(b_id)}},
      {"edge, no ids", "edge", std::nullopt, {}, V{}},
      {"previous first, repeats dropped",
       "chrome",
       "{\"allowed_origins\":[\"" + origin(c_id) + "\",\"" + origin(b_id) + "\",\"" + origin(c_id) + "\"]}",
       {a_id, b_id},
       V{origin(c_id), origin(b_id), origin(a_id)}},
      {"an id given twice", "edge", std::nullopt, {a_id, a_id}, V{origin(a_id)}},
      {"128 previous entries pass", "chrome", repeated_origins(128), {}, V{origin(a_id)}},
      {"129 previous entries, all the same", "chrome", repeated_origins(129), {}, std::unexpected(too_long_error)},
      {"previous object without allowed_origins",
       "chrome",
       R"({"allowed_extensions":[]})",
       {},
       std::unexpected(chromium_previous_error)},
      {"previous allowed_origins not an array",
       "chrome",
       R"({"allowed_origins":"x"})",
       {},
       std::unexpected(chromium_previous_error)},
      {"previous array", "chrome", "[]", {}, std::unexpected(chromium_previous_error)},
      {"previous text", "edge", "\"x\"", {}, std::unexpected(chromium_previous_error)},
      {"previous entry not a text",
       "chrome",
       R"({"allowed_origins":[1]})",
       {},
       std::unexpected(std::string("Host izni metin değil"))},
      {"previous entry without closing slash",
       "chrome",
       "{\"allowed_origins\":[\"chrome-extension://" + a_id + "\"]}",
       {},
       std::unexpected(std::string("Host izni geçersiz"))},
      {"previous entry too short",
       "chrome",
       R"({"allowed_origins":["chrome-extension:/"]})",
       {},
       std::unexpected(std::string("Host izni geçersiz"))},
      {"previous entry with another scheme",
       "chrome",
       "{\"allowed_origins\":[\"moz-extension://" + a_id + "/\"]}",
       {},
       std::unexpected(std::string("Host izni geçersiz"))},
      {"previous entry with an upper-case id",
       "chrome",
       "{\"allowed_origins\":[\"chrome-extension://Gobelinapmedkfjocaphinglembodkaf/\"]}",
       {},
       std::unexpected(id_error)},
      {"previous entry with the bare prefix and slash",
       "chrome",
       R"({"allowed_origins":["chrome-extension:///"]})",
       {},
       std::unexpected(id_error)},
      {"bad previous entry after the bound check",
       "chrome",
       "{\"allowed_origins\":[\"" + origin(a_id) + "\",2]}",
       {},
       std::unexpected(std::string("Host izni metin değil"))},
      {"id of 31 letters", "chrome", std::nullopt, {a_id.substr(1)}, std::unexpected(id_error)},
      {"id of 33 letters", "chrome", std::nullopt, {a_id + "a"}, std::unexpected(id_error)},
      {"id with q", "chrome", std::nullopt, {"q" + a_id.substr(1)}, std::unexpected(id_error)},
      {"id with a digit", "chrome", std::nullopt, {"0" + a_id.substr(1)}, std::unexpected(id_error)},
      {"id with a space", "chrome", std::nullopt, {" " + a_id.substr(1)}, std::unexpected(id_error)},
      {"edge with the gecko id", "edge", std::nullopt, {gecko}, std::unexpected(id_error)},
      {"a bad id after a good one", "chrome", std::nullopt, {a_id, "x"}, std::unexpected(id_error)},
      {"firefox, nothing", "firefox", std::nullopt, {}, V{gecko}},
      {"firefox, its id", "firefox", std::nullopt, {gecko, gecko}, V{gecko}},
      {"firefox, previous empty list", "firefox", R"({"allowed_extensions":[]})", {}, V{gecko}},
      {"firefox, previous own id", "firefox", "{\"allowed_extensions\":[\"" + gecko + "\"]}", {gecko}, V{gecko}},
      {"firefox, previous other add-on",
       "firefox",
       R"({"allowed_extensions":["x@y"]})",
       {},
       std::unexpected(firefox_foreign_error)},
      {"firefox, previous entry not a text",
       "firefox",
       R"({"allowed_extensions":[null]})",
       {},
       std::unexpected(firefox_foreign_error)},
      {"firefox, previous without the key",
       "firefox",
       R"({"allowed_origins":[]})",
       {},
       std::unexpected(firefox_previous_error)},
      {"firefox, previous not an object", "firefox", "[]", {}, std::unexpected(firefox_previous_error)},
      {"firefox, chromium id", "firefox", std::nullopt, {a_id}, std::unexpected(firefox_id_error)},
      {"firefox, id checked before the previous list", "firefox", "[]", {"x"}, std::unexpected(firefox_id_error)},
      {"capital Firefox", "Firefox", std::nullopt, {}, std::unexpected(browser_error)},
      {"seven other bytes", "chromes", std::nullopt, {}, std::unexpected(browser_error)},
      {"unknown browser", "opera", std::nullopt, {}, std::unexpected(browser_error)},
      {"empty browser", "", std::nullopt, {}, std::unexpected(browser_error)},
  };
  for (const auto& c : cases) {
    std::optional<json::Value> previous;
    if (c.previous) {
      // A parse failure stops the whole test, so later cases would not run.
      auto parsed = json::parse_value(*c.previous);
      ASSERT_TRUE(parsed) << c.name;
      previous = std::move(*parsed);
    }
    // Passes a pointer into the local optional, or nullptr when the case has no previous manifest.
    const auto list = allowed_list(c.browser, previous ? &*previous : nullptr, c.ids);
    EXPECT_EQ(list, c.expected) << c.name;
  }
}

// On firefox, 128 previous copies of the gecko id pass and collapse to one entry. A 129th is
// reported with the foreign-entry error rather than a separate length error.
TEST(AllowedList, FirefoxBoundOnThePreviousList) {
  std::string within = "{\"allowed_extensions\":[";
  for (int i = 0; i < 128; ++i)
    within += (i ? ",\"" : "\"") + gecko + "\"";
  // `beyond` is built from `within` before the closing "]}" is added, so it holds exactly 129
  // entries.
  const std::string beyond = within + ",\"" + gecko + "\"]}";
  within += "]}";
  const auto ok = json::parse_value(within);
  const auto too_long = json::parse_value(beyond);
  ASSERT_TRUE(ok && too_long);
  EXPECT_EQ(allowed_list("firefox", &*ok, {}), std::vector<std::string>{gecko});
  EXPECT_EQ(allowed_list("firefox", &*too_long, {}), std::unexpected(firefox_foreign_error));
}

TEST(AllowedList, CollectChromiumOriginsAndGeckoEntries) {
  const auto previous = json::parse_value("{\"allowed_origins\":[\"" + origin(b_id) + "\"]}");
  ASSERT_TRUE(previous);
  // The new id is appended after the previous origins; an id already present adds nothing.
  EXPECT_EQ(collect_chromium_origins(&*previous, a_id), (std::vector<std::string>{origin(b_id), origin(a_id)}));
  EXPECT_EQ(collect_chromium_origins(&*previous, b_id), std::vector<std::string>{origin(b_id)});
  EXPECT_EQ(collect_chromium_origins(nullptr, std::nullopt), std::vector<std::string>{});
  // The id is validated even with no previous manifest, and "A" fails the 32-letter rule.
  EXPECT_EQ(collect_chromium_origins(nullptr, "A"), std::unexpected(id_error));

  EXPECT_FALSE(has_foreign_gecko_entry(json::Value::array()));
  EXPECT_FALSE(has_foreign_gecko_entry(json::Value::array({gecko, gecko})));
  // A non-text entry counts as foreign, even beside the correct id.
  EXPECT_TRUE(has_foreign_gecko_entry(json::Value::array({gecko, 1})));
  // Comparison is case-sensitive: the upper-case spelling of the gecko id is foreign.
  EXPECT_TRUE(has_foreign_gecko_entry(json::Value::array({"{7C0B5E21-94AD-4F3E-8B6D-15A2E9C4F083}"})));

  // Any 32 letters from a to p are accepted; the empty string is rejected with the same id error.
  EXPECT_TRUE(validate_chromium_id("abcdefghijklmnopabcdefghijklmnop"));
  EXPECT_EQ(validate_chromium_id(""), std::unexpected(id_error));
}

} // namespace
} // namespace lumbex::testing
