// yonetim_kaydet through its handler, on a context of fakes: what it hands to the settings
// store, and in which order it asks the store.
#include "support/run_action.hpp"
#include "support/test_platform.hpp"
#include "yonetim/yonetim_kaydet.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumbex::testing {
namespace {

const std::vector<std::string> browser_process{"host.exe", "chrome-extension://x/"};

const std::string store_failure = "Ayar kilidi alınamadı: deneme";

std::string refused(const std::string& text) {
  return R"({"hata":")" + text + R"(","ok":false})";
}

// The change handed to the store names the printer as the list reports it now.
TEST(YonetimKaydet, TheSelectedPrinterIsStoredAsListed) {
  TestPlatform platform;
  platform.spooler.printers = {FakePrinterEntry{u"POS", u"POS Sürücü", u"USB002", 0, 0, 0}};
  platform.settings.update_failure = store_failure; // ends the action right after the change
  const std::string change =
      R"({"revizyon":"r1","alanlar":{"debug_mode":false,"selected_printer":{"isim":"POS","surucu_adi":"eski",)"
      R"("port_adi":"USB002","varsayilan_mi":true,"durum":"eski","baglanti_turu":"USB","bluetooth_kimligi":null}}})";
  EXPECT_EQ(run_action(platform, &actions::yonetim_kaydet, change, browser_process).result, refused(store_failure));
  ASSERT_EQ(platform.settings.updates.size(), 1u);
  const AyarDegisikligi& stored = platform.settings.updates.front();
  EXPECT_EQ(stored.revizyon, "r1");
  EXPECT_EQ(stored.alanlar["debug_mode"], false);
  const json::Value& printer = stored.alanlar["selected_printer"];
  EXPECT_EQ(printer["isim"], "POS");
  EXPECT_EQ(printer["surucu_adi"], "POS Sürücü");
  EXPECT_NE(printer["durum"], "eski");
}

// The store is asked in this order: the folder, then the change under it.
TEST(YonetimKaydet, NoSettingsFolderEndsItBeforeTheChange) {
  TestPlatform platform;
  platform.settings.path = std::unexpected(std::string("APPDATA environment variable bulunamadı"));
  EXPECT_EQ(run_action(platform, &actions::yonetim_kaydet, R"({"revizyon":"r","alanlar":{}})", browser_process).result,
            refused("APPDATA environment variable bulunamadı"));
  EXPECT_TRUE(platform.settings.updates.empty());
}

} // namespace
} // namespace lumbex::testing
