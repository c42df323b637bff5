#include "json/reader.hpp"
#include "platform/sha256.hpp"
#include "store_fixture_system.hpp"

namespace lumbex::testing {
namespace {

class UpdateTest : public StoreTest {
protected:
  // The current revision (the store is made on first use).
  std::string revision() {
    auto read = read_settings_locked(config(), files);
    EXPECT_TRUE(read) << read.error();
    return read ? read->revizyon : std::string();
  }
  // Applies a change given as JSON text, read the way the management action reads it.
  std::expected<StoredSettings, std::string> update_text(const std::string& text) {
    auto change = parse_ayar_degisikligi(text);
    if (!change) return std::unexpected("parse: " + change.error());
    return update_settings(config(), *change, files);
  }
  std::string change_text(const std::string& rev, const std::string& alanlar) {
    return "{\"revizyon\":\"" + rev + "\",\"alanlar\":" + alanlar + "}";
  }
};

TEST_F(UpdateTest, EmptyChangeRewritesInTheWritersForm) {
  const auto rev = revision();
  auto same = update_text(change_text(rev, "{}"));
  ASSERT_TRUE(same) << same.error();
  EXPECT_EQ(same->revizyon, rev);
}

TEST_F(UpdateTest, EmptyChangeAfterMigrationChangesTheRevision) {
  const std::string legacy = "{ \"debug_mode\": false, \"max_message_size\": 2048, \"timeout_seconds\": 9, "
                             "\"allowed_origins\": [], \"custom_commands\": [], \"app_version\": \"x\", "
                             "\"printer_settings\": {\"paper_width_mm\": 58, \"dpi\": 203, "
                             "\"print_speed\": \"\", \"darkness\": 0} }";
  write_file(config(), legacy);
  const auto rev = revision();
  EXPECT_EQ(rev, platform::sha256_hex(legacy));
  auto updated = update_text(change_text(rev, "{}"));
  ASSERT_TRUE(updated) << updated.error();
  EXPECT_NE(updated->revizyon, rev);
  EXPECT_EQ(updated->revizyon, platform::sha256_hex(json::pretty_text(ayarlar_record, updated->ayarlar)));
  EXPECT_EQ(updated->ayarlar.max_message_size, 2048u);
}

TEST_F(UpdateTest, ChangedValuesAreStoredAndReadBack) {
  const auto rev = revision();
  auto updated = update_text(
      change_text(rev, R"({"timeout_seconds":45,"debug_mode":true,"timeout_seconds":60,"max_message_size":1024,
             "selected_printer":{"name":"Zebra","driver_name":"ZD","is_default":true,"status":"Hazır",
             "connection_type":"USB"},"custom_commands":[],
             "printer_settings":{"paper_width_mm":80,"dpi":300,"print_speed":"hızlı","darkness":15}})"));
  ASSERT_TRUE(updated) << updated.error();
  const auto& a = updated->ayarlar;
  EXPECT_TRUE(a.debug_mode);
  EXPECT_EQ(a.timeout_seconds, 60u); // a repeated key counts with its last value
  EXPECT_EQ(a.max_message_size, 1024u);
  ASSERT_TRUE(a.selected_printer);
  EXPECT_EQ(a.selected_printer->isim, "Zebra");
  EXPECT_TRUE(a.custom_commands.empty());
  EXPECT_EQ(a.printer_settings.dpi, 300u);
  // Fields outside the six keep their stored values.
  EXPECT_EQ(a.allowed_origins, default_settings().allowed_origins);
  EXPECT_EQ(a.app_version, "1.0.0");
  EXPECT_EQ(a.bluetooth_settings, default_bluetooth_settings());

  auto read = read_settings_locked(config(), files);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ayarlar, a);
  EXPECT_EQ(read->revizyon, updated->revizyon);
  EXPECT_EQ(query_text("SELECT veri FROM ayarlar"), json::pretty_text(ayarlar_record, a));

  // null clears the printer.
  auto cleared = update_text(change_text(read->revizyon, R"({"selected_printer":null})"));
  ASSERT_TRUE(cleared) << cleared.error();
  EXPECT_FALSE(cleared->ayarlar.selected_printer);
}

TEST_F(UpdateTest, ArrayFormActsLikeTheObjectForm) {
  const auto rev = revision();
  auto updated = update_text("[\"" + rev + "\", {\"debug_mode\": true}]");
  ASSERT_TRUE(updated) << updated.error();
  EXPECT_TRUE(updated->ayarlar.debug_mode);
}

// Refused changes: the answer, and the store left as it was.
struct Refusal {
  const char* name;
  std::string revision; // "" for the current one; "UPPER" for it in upper case
  std::string alanlar;
  std::string error;
};

void PrintTo(const Refusal& c, std::ostream* os) {
  *os << c.name;
}

class UpdateRefusal : public UpdateTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(UpdateRefusal, AnswersAndStoresNothing) {
  const auto& c = GetParam();
  auto rev = revision();
  const auto before = query_text("SELECT veri FROM ayarlar");
  if (c.revision == "UPPER") {
    for (auto& ch : rev)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  } else if (!c.revision.empty()) {
    rev = c.revision;
  }
  auto updated = update_text(change_text(rev, c.alanlar));
  ASSERT_FALSE(updated);
  EXPECT_EQ(updated.error(), c.error);
  EXPECT_EQ(query_text("SELECT veri FROM ayarlar"), before);
}

const std::string stale(64, '0');

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateRefusal,
    ::testing::Values(Refusal{"stale", stale, "{}", conflict}, Refusal{"upper_case", "UPPER", "{}", conflict},
                      Refusal{"stale_with_refused_key", stale, R"({"app_version":"2"})", conflict},
                      Refusal{"smallest_refused_key", "", R"({"app_version":"2","allowed_origins":[]})",
                              "Değiştirilemeyen ayar: allowed_origins"},
                      Refusal{"letter_case", "", R"({"Debug_mode":true})", "Değiştirilemeyen ayar: Debug_mode"},
                      Refusal{"refused_before_bad_type", "", R"({"debug_mode":1,"bluetooth_settings":{}})",
                              "Değiştirilemeyen ayar: bluetooth_settings"},
                      Refusal{"partial_printer_settings", "", R"({"printer_settings":{"darkness":3}})",
                              "Geçersiz ayar: missing field `paper_width_mm`"},
                      Refusal{"integer_for_boolean", "", R"({"debug_mode":1})",
                              "Geçersiz ayar: invalid type: integer `1`, expected a boolean"},
                      Refusal{"limit_too_small", "", R"({"max_message_size":512})",
                              "Mesaj sınırı 1 KB–1 MB, süre 5–300 saniye olmalı."},
                      Refusal{"bad_printer_settings", "",
                              R"({"printer_settings":{"paper_width_mm":59,"dpi":203,"print_speed":"","darkness":1}})",
                              "Geçersiz yazıcı ayarı."}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(UpdateTest, DeepValueBuiltInMemoryIsRefused) {
  json::Value deep = json::Value::array();
  json::Value* inner = &deep;
  for (int i = 0; i < 200000; ++i) {
    inner->push_back(json::Value::array());
    inner = &inner->back();
  }
  json::Value alanlar = json::Value::object();
  alanlar["custom_commands"] = std::move(deep);
  const auto before_rev = revision();
  auto updated = update_settings(config(), AyarDegisikligi{before_rev, std::move(alanlar)}, files);
  ASSERT_FALSE(updated);
  EXPECT_EQ(updated.error(), "Geçersiz ayar: recursion limit exceeded");
  EXPECT_EQ(revision(), before_rev);
}

} // namespace
} // namespace lumbex::testing
