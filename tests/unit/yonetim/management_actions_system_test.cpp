// The management actions through their handlers, on a context of fakes: the command line of
// the context, the settings store scripted, the registry and the spooler in memory. Only the
// paths that end before a file, the environment's folders or the database are reached are
// taken here; the rest run against real folders in the registration and backup tests.
#include "platform/env.hpp"
#include "support/run_action.hpp"
#include "support/test_platform.hpp"
#include "yonetim/host_kur.hpp"
#include "yonetim/kurulum_esitle.hpp"
#include "yonetim/magaza_kur.hpp"
#include "yonetim/yonetim_durum.hpp"
#include "yonetim/yonetim_kaydet.hpp"
#include "yonetim/yonetim_yedek.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace lumbex::testing {
namespace {

// The command line of the management screen. browser_process stands for a call from an extension,
// for the handlers that refuse such callers.
const std::vector<std::string> management_process{"host.exe", "--yonetim"};
const std::vector<std::string> browser_process{"host.exe", "chrome-extension://x/"};

// A scripted store failure; each case expects it back word for word in the reply.
const std::string store_failure = "Ayar kilidi alınamadı: deneme";
const std::string only_management = "Bu işlem yalnız native yönetim ekranından yapılır.";

// Builds the exact reply text of a refusal, with "hata" before "ok". The text is inserted
// unescaped, so it must hold no quote or backslash. For example, refused("X") gives
// {"hata":"X","ok":false}.
std::string refused(const std::string& text) {
  return R"({"hata":")" + text + R"(","ok":false})";
}

// data set to nullopt sends the action no data at all. arrange scripts the platform before the
// run. reply is the whole expected result text.
struct Case {
  const char* name;
  ActionHandler handler;
  std::vector<std::string> command_line;
  std::optional<std::string> data;
  std::function<void(TestPlatform&)> arrange;
  std::string reply;
};

// Lets gtest print a parameter by its name in test names and failure messages instead of as raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

void nothing(TestPlatform&) {}

// Makes every settings read fail with store_failure.
void settings_unreadable(TestPlatform& platform) {
  platform.settings.read_failure = store_failure;
}

class ManagementActions : public ::testing::TestWithParam<Case> {};

// Each refusal ends the action before anything is written: the registry is never called and
// the store never changed.
TEST_P(ManagementActions, RefuseInTheirOrderAndWriteNothing) {
  // Any state but unset skips the test, an empty value included.
  const auto& c = GetParam();
  // Installing is refused outright in an isolated settings folder.
  if (platform::read_env("LUMBEX_CONFIG_DIR").state != platform::EnvValue::State::unset)
    GTEST_SKIP() << "LUMBEX_CONFIG_DIR is set for the test run";
  TestPlatform platform;
  // The arrangement runs before the action, on a fresh platform for each case.
  c.arrange(platform);
  EXPECT_EQ(run_action(platform, c.handler, c.data, c.command_line).result, c.reply);
  // A refusal leaves the registry untouched and saves nothing to the settings store.
  EXPECT_TRUE(platform.registry.calls().empty());
  EXPECT_TRUE(platform.settings.saved.empty());
}

// A complete install request; the other host_kur cases drop or change one field of it.
const std::string chrome_install = R"({"eklenti_id":"gobelinapmedkfjocaphinglembodkaf","tarayici":"chrome"})";

// Within each handler the cases follow its order of checks. A browser caller is refused even with
// full data. A missing id and an id that is not text get the same refusal. The settings are
// reached only after the data passes. yonetim_durum and yonetim_kaydet run as a browser caller and
// still reach their own refusals. With nothing arranged, the fake store opens no database.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManagementActions,
    ::testing::Values(
        // host_kur
        Case{"host_kur_from_a_browser", &actions::host_kur, browser_process, chrome_install, nothing,
             refused(only_management)},
        Case{"host_kur_without_data", &actions::host_kur, management_process, std::nullopt, nothing,
             refused("Kurulum verisi eksik")},
        Case{"host_kur_without_id", &actions::host_kur, management_process, R"({"tarayici":"chrome"})", nothing,
             refused("Eklenti kimliği eksik")},
        Case{"host_kur_id_not_text", &actions::host_kur, management_process, R"({"eklenti_id":5,"tarayici":"chrome"})",
             nothing, refused("Eklenti kimliği eksik")},
        Case{"host_kur_without_browser", &actions::host_kur, management_process,
             R"({"eklenti_id":"gobelinapmedkfjocaphinglembodkaf"})", nothing, refused("Tarayıcı eksik")},
        Case{"host_kur_malformed_id", &actions::host_kur, management_process,
             R"({"eklenti_id":"ABC","tarayici":"chrome"})", nothing,
             refused("Eklenti kimliği a–p harflerinden oluşan 32 karakter olmalı.")},
        Case{"host_kur_settings_unreadable", &actions::host_kur, management_process, chrome_install,
             settings_unreadable, refused(store_failure)},
        // magaza_kur
        Case{"magaza_kur_from_a_browser", &actions::magaza_kur, browser_process, std::nullopt, nothing,
             refused(only_management)},
        Case{"magaza_kur_settings_unreadable", &actions::magaza_kur, management_process, std::nullopt,
             settings_unreadable, refused(store_failure)},
        // yonetim_durum: the settings are read first.
        Case{"yonetim_durum_settings_unreadable", &actions::yonetim_durum, browser_process, std::nullopt,
             settings_unreadable, refused(store_failure)},
        // kurulum_esitle
        Case{"kurulum_esitle_from_a_browser", &actions::kurulum_esitle, browser_process, std::nullopt, nothing,
             refused(only_management)},
        // yonetim_yedek
        Case{"yonetim_yedek_from_a_browser", &actions::yonetim_yedek, browser_process, R"({"hedef":"/tmp/y.db"})",
             nothing, refused("Yedek yalnız uygulamanın yönetim sürecinden alınır.")},
        Case{"yonetim_yedek_without_data", &actions::yonetim_yedek, management_process, std::nullopt, nothing,
             refused("Yedek hedefi eksik")},
        Case{"yonetim_yedek_without_target", &actions::yonetim_yedek, management_process, R"({"yol":"/tmp/y.db"})",
             nothing, refused("Yedek yolu eksik")},
        Case{"yonetim_yedek_target_not_text", &actions::yonetim_yedek, management_process, R"({"hedef":7})", nothing,
             refused("Yedek yolu eksik")},
        Case{"yonetim_yedek_no_settings_folder", &actions::yonetim_yedek, management_process,
             R"({"hedef":"/tmp/y.db"})",
             [](TestPlatform& p) {
               // The settings folder cannot be found; that reply comes back before the target is
               // looked at.
               p.settings.path = std::unexpected(std::string("APPDATA environment variable bulunamadı"));
             },
             refused("APPDATA environment variable bulunamadı")},
        Case{"yonetim_yedek_lock_failed", &actions::yonetim_yedek, management_process, R"({"hedef":"/tmp/y.db"})",
             [](TestPlatform& p) { p.settings.lock_failure = store_failure; }, refused(store_failure)},
        Case{"yonetim_yedek_database_unopened", &actions::yonetim_yedek, management_process, R"({"hedef":"/tmp/y.db"})",
             nothing, refused("Deroro SQLite açılamadı: fake")},
        // yonetim_kaydet
        Case{"yonetim_kaydet_without_data", &actions::yonetim_kaydet, browser_process, std::nullopt, nothing,
             refused("Ayar verisi eksik")},
        Case{"yonetim_kaydet_network_printer", &actions::yonetim_kaydet, browser_process,
             R"({"revizyon":"r","alanlar":{"selected_printer":{"isim":"Ag","surucu_adi":"S","port_adi":null,)"
             R"("varsayilan_mi":false,"durum":"","baglanti_turu":"Network","bluetooth_kimligi":null}}})",
             nothing, refused("Bu bağlantı türü desteklenmiyor.")},
        Case{"yonetim_kaydet_printer_gone", &actions::yonetim_kaydet, browser_process,
             R"({"revizyon":"r","alanlar":{"selected_printer":{"isim":"POS","surucu_adi":"S","port_adi":"USB001",)"
             R"("varsayilan_mi":false,"durum":"","baglanti_turu":"USB","bluetooth_kimligi":null}}})",
             nothing, refused("Seçilen yazıcı artık bulunamıyor. Listeyi yenileyin.")},
        Case{"yonetim_kaydet_stale_revision", &actions::yonetim_kaydet, browser_process,
             R"({"revizyon":"r","alanlar":{"debug_mode":true}})",
             [](TestPlatform& p) {
               // The save itself is refused by the store with a conflict text, and the handler
               // passes it on unchanged.
               p.settings.update_failure =
                   "AYAR_CAKISMASI: Ayarlar diğer pencerede değişti. Yenileyip tekrar kaydedin.";
             },
             refused("AYAR_CAKISMASI: Ayarlar diğer pencerede değişti. Yenileyip tekrar kaydedin.")}));

} // namespace
} // namespace lumbex::testing
