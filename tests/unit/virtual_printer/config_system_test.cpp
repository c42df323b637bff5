// The virtual printer's start-up configuration: the address checks in their order, the
// isolated settings folder and its first-run record.
#include "ayarlar/settings_store.hpp"
#include "ayarlar/store.hpp"
#include "platform/env.hpp"
#include "platform/process_info.hpp"
#include "support/not_unicode.hpp"
#include "support/test_paths.hpp"
#include "text/path_utf8.hpp"
#include "virtual_printer/config.hpp"
#include "virtual_printer/socket_address.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace lumbex {
namespace {

// Sets the two variables for one test and restores them afterwards.
class VirtualPrinterConfig : public ::testing::Test {
protected:
  // A value that is unset or not Unicode is saved as absent, so TearDown removes the variable in
  // those cases.
  void SetUp() override {
    for (const char* name : {"LUMBEX_VIRTUAL_PRINTER", "LUMBEX_CONFIG_DIR"}) {
      auto value = platform::read_env(name);
      saved_.emplace_back(name,
                          value.state == platform::EnvValue::State::set ? std::optional(value.value) : std::nullopt);
    }
  }
  // Runs after every test, including tests that set a variable natively.
  void TearDown() override {
    for (const auto& [name, value] : saved_)
      platform::set_env(name, value);
  }
  void set(std::optional<std::string_view> printer, std::optional<std::string_view> folder) {
    platform::set_env("LUMBEX_VIRTUAL_PRINTER", printer);
    platform::set_env("LUMBEX_CONFIG_DIR", folder);
  }
  // Returns "(accepted)" on success so every outcome compares as plain text.
  std::string error_of(std::optional<std::string_view> printer, std::optional<std::string_view> folder) {
    set(printer, folder);
    auto result = load_virtual_printer_config(store_, files_);
    return result ? std::string("(accepted)") : result.error();
  }

  testing::TempDir temp_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  platform::RealFileSystem files_;
  // store_ takes files_ when it is built, so it must stay declared after files_.
  FolderSettingsStore store_{files_};
};

// An unset printer variable gives success holding no configuration, and the settings folder is not
// created.
TEST_F(VirtualPrinterConfig, AbsentVariableIsTheNormalCaseAndTouchesNothing) {
  const auto folder = temp_.path() / "ayar";
  set(std::nullopt, path_to_utf8(folder));
  const auto result = load_virtual_printer_config(store_, files_);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->has_value());
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// The address is checked first. It must be a numeric IP with a port, then a loopback address with
// a non-zero port. Only after that must a settings folder be given, and it must be absolute, with
// an empty value counting as not absolute; [::1] passes the address checks.
TEST_F(VirtualPrinterConfig, RefusalsInTheirOrder) {
  const std::string folder = path_to_utf8(temp_.path() / "ayar");
  EXPECT_EQ(error_of("", folder), "IP:port bekleniyor");
  EXPECT_EQ(error_of("localhost:9100", folder), "IP:port bekleniyor");
  // The folder is unset here, yet the address error comes first.
  EXPECT_EQ(error_of("127.0.0.1", std::nullopt), "IP:port bekleniyor");
  EXPECT_EQ(error_of("0.0.0.0:9100", folder), "Sanal yazıcı yalnız loopback adresinde çalışır");
  EXPECT_EQ(error_of("192.168.1.20:9100", std::nullopt), "Sanal yazıcı yalnız loopback adresinde çalışır");
  EXPECT_EQ(error_of("127.0.0.1:0", folder), "Sanal yazıcı yalnız loopback adresinde çalışır");
  EXPECT_EQ(error_of("127.0.0.1:9100", std::nullopt), "Sanal test için ayrı LUMBEX_CONFIG_DIR gerekli");
  EXPECT_EQ(error_of("127.0.0.1:9100", "göreli/ayar"), "Geliştirme ayar dizini mutlak yol olmalı");
  EXPECT_EQ(error_of("[::1]:9100", ""), "Geliştirme ayar dizini mutlak yol olmalı");
  // No refusal creates the folder it was given.
  EXPECT_FALSE(std::filesystem::exists("göreli"));
  EXPECT_FALSE(std::filesystem::exists(temp_.path() / "ayar"));
}

// The first run creates the nested folder and stores the virtual printer as the selected printer
// with debug mode off. A second run with another port returns the new address but leaves the
// stored record and its revision unchanged.
TEST_F(VirtualPrinterConfig, FirstRunSelectsTheVirtualPrinterOnceOnly) {
  const auto folder = temp_.path() / "yeni" / "ayar";
  set("127.0.0.1:9100", path_to_utf8(folder));
  const auto first = load_virtual_printer_config(store_, files_);
  ASSERT_TRUE(first.has_value()) << first.error();
  ASSERT_TRUE(first->has_value());
  EXPECT_EQ(socket_address_text((*first)->address), "127.0.0.1:9100");

  const auto stored = read_settings_locked(folder / "config.json", files_);
  ASSERT_TRUE(stored.has_value()) << stored.error();
  EXPECT_EQ(stored->ayarlar.selected_printer, virtual_printer_record(**first));
  EXPECT_FALSE(stored->ayarlar.debug_mode);

  set("127.0.0.1:9200", path_to_utf8(folder));
  const auto second = load_virtual_printer_config(store_, files_);
  ASSERT_TRUE(second.has_value() && second->has_value());
  EXPECT_EQ((*second)->address.port(), 9200);
  const auto again = read_settings_locked(folder / "config.json", files_);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->revizyon, stored->revizyon);
  EXPECT_EQ(again->ayarlar.selected_printer->port_adi, "127.0.0.1:9100");
}

// An existing config.json in the folder is accepted, and no zizodu.db is created beside it.
TEST_F(VirtualPrinterConfig, FolderWithALegacyFileIsNeverWritten) {
  const auto folder = temp_.path() / "eski";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "config.json") << "{}";
  set("127.0.0.1:9100", path_to_utf8(folder));
  const auto result = load_virtual_printer_config(store_, files_);
  ASSERT_TRUE(result.has_value() && result->has_value());
  EXPECT_FALSE(std::filesystem::exists(folder / "zizodu.db"));
}

TEST_F(VirtualPrinterConfig, ValueThatIsNotUnicodeIsShownEscaped) {
  // Set natively: UTF-8 text cannot carry an unpaired surrogate into a Windows environment.
  // Windows shows the surrogate as \u{d800}, elsewhere the byte 0xFF is shown as \xFF.
  set(std::nullopt, std::nullopt);
  testing::set_native_env("LUMBEX_VIRTUAL_PRINTER", testing::not_unicode_name("127.0.0.1:", ""));
  ASSERT_EQ(platform::read_env("LUMBEX_VIRTUAL_PRINTER").state, platform::EnvValue::State::not_unicode);
  // The escaped form depends on whether the variable is read as UTF-16 or as bytes.
  const std::string shown = platform::target_os_name() == "windows" ? "\\u{d800}" : "\\xFF";
  const auto result = load_virtual_printer_config(store_, files_);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "environment variable was not valid unicode: \"127.0.0.1:" + shown + "\"");
}

// A settings folder whose name is not Unicode fails when the database is opened, and nothing is
// written under the plain "ayar" folder either.
TEST_F(VirtualPrinterConfig, SettingsFolderThatIsNotUnicodeCannotHoldTheRecord) {
  set("127.0.0.1:9100", std::nullopt);
  testing::set_native_env("LUMBEX_CONFIG_DIR", testing::not_unicode_folder(temp_.path(), "ayar"));
  const auto result = load_virtual_printer_config(store_, files_);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Deroro SQLite açılamadı: veritabanı yolu UTF-8 metne çevrilemiyor");
  EXPECT_FALSE(std::filesystem::exists(temp_.path() / "ayar" / "zizodu.db"));
}

} // namespace
} // namespace lumbex
