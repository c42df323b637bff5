// The request handler with the real table of actions: where each action is answered, with and
// without a virtual printer and with readable or unreadable settings, what reaches the
// handlers, and the message id on the way out. The context lends fakes (the settings gate and
// the basic actions' reads among them); the actions that read the settings store themselves
// read it in a scratch profile.
#include "actions/action_table.hpp"
#include "main/runtime.hpp"
#include "messaging/handle_message.hpp"
#include "support/default_settings_text.hpp"
#include "support/loopback_listener.hpp"
#include "support/scratch_profile.hpp"
#include "support/test_platform.hpp"
#include "virtual_printer/send.hpp"

#include <gtest/gtest.h>

#include <asio/ip/address_v4.hpp>

#include <future>

namespace lumbex {
namespace {

using testing::ScratchProfile;
using testing::TestPlatform;

const SanalYazici virtual_9100{asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 9100)};

class HandleMessage : public ::testing::Test {
protected:
  HandleMessage() {
    platform.ble.adapter_count = 0;            // a Bluetooth scan ends at once, finding nothing
    platform.virtual_printer_link = &tcp_link; // the virtual printer is a loopback listener
  }

  Yanit run(const Mesaj& request, std::optional<SanalYazici> virtual_printer = std::nullopt) {
    Runtime runtime(1);
    HostContext ctx = platform.context(runtime.io_executor(), std::move(virtual_printer));
    return runtime.block_on(handle_message(ctx, action_table(), virtual_printer_table(), request));
  }

  ScratchProfile profile;
  TcpVirtualPrinterLink tcp_link;
  TestPlatform platform;
};

const std::string not_management = R"({"hata":"Bu işlem yalnız native yönetim ekranından yapılır.","ok":false})";
const std::string virtual_list =
    R"x([{"isim":"Sanal ESC/POS (384 nokta)","surucu_adi":"Marnidex / TCP","port_adi":"127.0.0.1:9100",)x"
    R"x("varsayilan_mi":true,"durum":"Sanal test hedefi","baglanti_turu":"Network","bluetooth_kimligi":null}])x";
const std::string config_choices = "Available config actions: show, reload, test_file_access, save";

// One action without data: its reply and the handler's own settings reads, without a virtual
// printer and with one.
struct Route {
  std::string action;
  bool before_gate; // answered before the settings gate
  std::string without_virtual;
  std::size_t loads_without; // basic settings reads (the basic stage's and the action's own)
  std::string with_virtual;
  std::size_t loads_with;
};

const Route routes[] = {
    {"host_kur", true, not_management, 0, not_management, 0},
    {"magaza_kur", true, not_management, 0, not_management, 0},
    {"yonetim_yedek", true, R"({"hata":"Yedek yalnız uygulamanın yönetim sürecinden alınır.","ok":false})", 0,
     R"({"hata":"Yedek yalnız uygulamanın yönetim sürecinden alınır.","ok":false})", 0},
    {"kurulum_esitle", true, not_management, 0, not_management, 0},
    {"yonetim_kaydet", true, R"({"hata":"Ayar verisi eksik","ok":false})", 0,
     R"({"hata":"Ayar verisi eksik","ok":false})", 0},
    {"yazici_durumu", true, R"({"ok":true,"veri":{"durum":"secilmedi"}})", 0,
     R"({"ok":true,"veri":{"durum":"secilmedi"}})", 0},
    {"surucu_ayari", true, R"({"hata":"Önce termal yazıcıyı seçin.","ok":false})", 0,
     R"({"hata":"Sanal yazıcıda sürücü ayarı yoktur.","ok":false})", 0},
    {"surucu_ayari_yaz", true, R"({"hata":"Sürücü ayarı eksik.","ok":false})", 0,
     R"({"hata":"Sürücü ayarı eksik.","ok":false})", 0},
    {"yetenek_testi", false, R"({"belirsiz":false,"hata":"Test türü geçersiz.","kod":"GECERSIZ_ISTEK","ok":false})", 0,
     R"({"belirsiz":false,"hata":"Test türü geçersiz.","kod":"GECERSIZ_ISTEK","ok":false})", 0},
    {"baski_yerel", false, R"({"belirsiz":false,"hata":"Baskı verisi geçersiz.","kod":"GECERSIZ_ISTEK","ok":false})", 0,
     R"({"belirsiz":false,"hata":"Baskı verisi geçersiz.","kod":"GECERSIZ_ISTEK","ok":false})", 0},
    {"baski_png", false, R"({"belirsiz":false,"hata":"Baskı verisi eksik.","kod":"GECERSIZ_ISTEK","ok":false})", 0,
     R"({"belirsiz":false,"hata":"Baskı verisi eksik.","kod":"GECERSIZ_ISTEK","ok":false})", 0},
    {"config", false, config_choices, 2, testing::default_settings_compact, 1},
    {"list_printers", false, "[]", 1, virtual_list, 0},
    {"print_qr", false, "Error: QR data is required", 0, "ERROR: QR verisi eksik", 0},
    {"list_all_printers", false, "[]", 0, virtual_list, 0},
    {"print_layout_with_qr", false, "Error: Layout data is required", 0, "ERROR: Etiket verisi eksik", 0},
    {"list_bluetooth_printers", false, "[]", 0, "[]", 0},
    {"ping", false, "pong", 1, "pong", 1},
    {"time", false, "Unix timestamp: ", 1, "Unix timestamp: ", 1},
    {"", false, "Unknown action: ", 1, "Unknown action: ", 1},
    {"Save_config", false, "Unknown action: Save_config", 1, "Unknown action: Save_config", 1},
    {" save_config", false, "Unknown action:  save_config", 1, "Unknown action:  save_config", 1},
    {"BASKI_PNG", false, "Unknown action: BASKI_PNG", 1, "Unknown action: BASKI_PNG", 1},
    {"yonetim_durum ", false, "Unknown action: yonetim_durum ", 1, "Unknown action: yonetim_durum ", 1},
    {"greeting", false, "Merhaba! Zamanım: ", 2, "Merhaba! Zamanım: ", 2}, // the default custom command
};

// The reply text without the seconds that time and the greeting command write at its end.
std::string without_time(const Yanit& reply) {
  std::string result = reply.result;
  while (!result.empty() && result.back() >= '0' && result.back() <= '9')
    result.pop_back();
  return result;
}

TEST_F(HandleMessage, EachActionIsAnsweredAtItsStageInBothModes) {
  for (const Route& route : routes) {
    for (const bool with_virtual : {false, true}) {
      SCOPED_TRACE(route.action + (with_virtual ? " (virtual printer)" : ""));
      platform.settings = {};
      const Yanit reply =
          run(Mesaj{route.action, std::nullopt, "m1"}, with_virtual ? std::optional(virtual_9100) : std::nullopt);
      EXPECT_EQ(without_time(reply), with_virtual ? route.with_virtual : route.without_virtual);
      EXPECT_EQ(reply._messageId, "m1");
      EXPECT_EQ(platform.settings.checks, route.before_gate ? 0u : 1u);
      EXPECT_EQ(platform.settings.loads, with_virtual ? route.loads_with : route.loads_without);
    }
  }
}

TEST_F(HandleMessage, TheManagementStatusIsAnsweredBeforeTheGate) {
  for (const bool with_virtual : {false, true}) {
    platform.settings = {};
    platform.settings.gate = std::unexpected(std::string("okunamadı"));
    const Yanit reply = run(Mesaj{"yonetim_durum", std::nullopt, std::nullopt},
                            with_virtual ? std::optional(virtual_9100) : std::nullopt);
    EXPECT_TRUE(reply.result.starts_with(R"({"ok":true,"veri":{"ayar_yolu":")")) << reply.result;
    EXPECT_EQ(platform.settings.checks, 0u);
  }
}

TEST_F(HandleMessage, UnreadableSettingsAnswerEverythingButTheFirstStage) {
  for (const Route& route : routes) {
    for (const bool with_virtual : {false, true}) {
      SCOPED_TRACE(route.action + (with_virtual ? " (virtual printer)" : ""));
      platform.settings = {};
      platform.settings.gate = std::unexpected(std::string("Ayar kilidi alınamadı: disk"));
      const Yanit reply =
          run(Mesaj{route.action, std::nullopt, "m2"}, with_virtual ? std::optional(virtual_9100) : std::nullopt);
      if (route.before_gate) {
        EXPECT_EQ(reply.result, with_virtual ? route.with_virtual : route.without_virtual);
        EXPECT_EQ(platform.settings.checks, 0u);
      } else {
        EXPECT_EQ(reply.result, "ERROR: Ayar kilidi alınamadı: disk");
        EXPECT_EQ(reply.echo, std::nullopt);
        EXPECT_EQ(reply.system, std::nullopt);
        EXPECT_EQ(platform.settings.checks, 1u);
      }
      EXPECT_EQ(platform.settings.loads, 0u);
      EXPECT_EQ(reply._messageId, "m2");
    }
  }
}

TEST_F(HandleMessage, OutdatedActionsAreRefusedBeforeTheSettingsInEveryMode) {
  const std::pair<const char*, const char*> refusals[] = {
      {"save_config", R"({"hata":"Eski ayar yazma komutu desteklenmiyor. Eklentiyi güncelleyin.","ok":false})"},
      {"select_printer", R"({"hata":"Eski ayar yazma komutu desteklenmiyor. Eklentiyi güncelleyin.","ok":false})"},
      {"select_printer_v2", R"({"hata":"Eski ayar yazma komutu desteklenmiyor. Eklentiyi güncelleyin.","ok":false})"},
      {"eklenti_hazirla",
       R"({"hata":"Paketlenmemiş eklenti kurulumu kaldırıldı; eklentiyi mağazadan kurun ve Tarayıcılara Bağla kullanın.","ok":false})"},
      {"tarayici_hazirla",
       R"({"hata":"Paketlenmemiş eklenti kurulumu kaldırıldı; eklentiyi mağazadan kurun ve Tarayıcılara Bağla kullanın.","ok":false})"},
  };
  for (const auto& [action, text] : refusals) {
    for (const bool with_virtual : {false, true}) {
      SCOPED_TRACE(action);
      platform.settings = {};
      platform.settings.gate = std::unexpected(std::string("okunamadı"));
      const Yanit reply =
          run(Mesaj{action, "x", std::nullopt}, with_virtual ? std::optional(virtual_9100) : std::nullopt);
      EXPECT_EQ(reply.result, text);
      EXPECT_EQ(reply._messageId, std::nullopt);
      EXPECT_EQ(platform.settings.checks, 0u);
      EXPECT_EQ(platform.settings.loads, 0u);
    }
  }
}

TEST_F(HandleMessage, HandlersGetTheRequestsData) {
  EXPECT_TRUE(run(Mesaj{"yonetim_kaydet", "x", std::nullopt}).result.starts_with(R"({"hata":"Geçersiz ayar isteği: )"));
  EXPECT_EQ(run(Mesaj{"surucu_ayari_yaz", R"({"alt_bosluk_mm":7,"kesme":true})", std::nullopt}).result,
            R"({"hata":"Sondaki boşluk sürücünün seçeneklerinden olmalı.","ok":false})");
  EXPECT_EQ(run(Mesaj{"yetenek_testi", R"({"tur":"serit"})", std::nullopt}).result,
            R"({"belirsiz":false,"hata":"Termal yazıcı seçilmedi.","kod":"YAZICI_SECILMEDI","ok":false})");
  EXPECT_EQ(run(Mesaj{"print_qr", R"({"data":"A"})", std::nullopt}).result,
            "Error: Yazıcı seçilmedi. Önce ayarlardan bir yazıcı seçin.");
  const Yanit echoed = run(Mesaj{"echo", "Merhaba", std::nullopt});
  EXPECT_EQ(echoed.result, "Echo: Merhaba");
  EXPECT_EQ(echoed.echo, "Merhaba");
}

TEST_F(HandleMessage, TheVirtualPrinterPrintsTheQrAndTheJobBasedPrints) {
  // print_qr of ABC with size 4 and alignment 1: 71 bytes.
  const std::string abc_job =
      std::string("\x1B\x40\x0A\x1B\x61\x01", 6) + std::string("\x1D\x28\x6B\x04\x00\x31\x41\x32\x00", 9) +
      std::string("\x1D\x28\x6B\x03\x00\x31\x43\x04", 8) + std::string("\x1D\x28\x6B\x03\x00\x31\x45\x30", 8) +
      std::string("\x1D\x28\x6B\x06\x00\x31\x50\x30"
                  "ABC",
                  11) +
      std::string("\x1D\x28\x6B\x03\x00\x31\x51\x30", 8) + "\x0A\x0A\x0A" + "QR Data: ABC\x0A" + "\x0A\x0A" +
      "\x1D\x56\x01";
  ASSERT_EQ(abc_job.size(), 71u);
  std::promise<std::string> received;
  Yanit reply;
  {
    testing::LoopbackListener listener([&](asio::ip::tcp::socket& s) { received.set_value(testing::read_all(s)); });
    reply = run(Mesaj{"print_qr", "ABC", "q"}, SanalYazici{listener.endpoint()});
  }
  EXPECT_EQ(reply.result, "Sanal yazıcıya gönderildi: 71 bayt (fiziksel baskı doğrulanmadı)");
  EXPECT_EQ(reply.echo, std::nullopt);
  EXPECT_EQ(reply._messageId, "q");
  EXPECT_EQ(received.get_future().get(), abc_job);

  // A test page goes to the virtual printer too, whatever printer the settings select.
  std::promise<std::string> page;
  {
    testing::LoopbackListener listener([&](asio::ip::tcp::socket& s) { page.set_value(testing::read_all(s)); });
    reply = run(Mesaj{"yetenek_testi", R"({"tur":"serit"})", std::nullopt}, SanalYazici{listener.endpoint()});
  }
  EXPECT_EQ(reply.result, R"({"ok":true,"veri":{"durum":"aktarildi"}})");
  EXPECT_FALSE(page.get_future().get().empty());
}

TEST_F(HandleMessage, WhatTheVirtualPrinterLeavesIsABasicAction) {
  platform.settings.path = std::filesystem::path("ayar") / "config.json";
  const Yanit reply = run(Mesaj{"config", "test_file_access", "9"}, virtual_9100);
  EXPECT_EQ(reply.result, "Config path accessible: " + testing::text_of(std::filesystem::path("ayar") / "config.json"));
  EXPECT_EQ(reply.echo, "test_file_access");
  EXPECT_EQ(reply._messageId, "9");
  EXPECT_EQ(platform.settings.loads, 2u); // the basic stage's read and config's own
  EXPECT_EQ(platform.settings.path_reads, 1u);

  platform.settings = {};
  EXPECT_EQ(run(Mesaj{"config", "reload", std::nullopt}, virtual_9100).result, testing::default_settings_compact);
  EXPECT_EQ(platform.settings.loads, 1u);
}

TEST_F(HandleMessage, TheDebugLineOnlyForWhatReachesTheBasicStage) {
  Ayarlar debug = default_settings();
  debug.debug_mode = true;
  struct Case {
    const char* action;
    const char* data;
    bool with_virtual;
    bool line;
  };
  const Case cases[] = {
      {"ping", nullptr, false, true},           {"ping", nullptr, true, true},
      {"bilinmeyen", nullptr, true, true},      {"config", "show", true, false},
      {"config", "save", true, true},           {"list_printers", nullptr, true, false},
      {"list_printers", nullptr, false, true},  {"list_all_printers", nullptr, true, false},
      {"yazici_durumu", nullptr, false, false}, {"baski_png", nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + (c.with_virtual ? " (virtual printer)" : ""));
    platform.settings = {};
    platform.settings.script = {debug};
    platform.diagnostics.lines.clear();
    run(Mesaj{c.action, c.data ? std::optional<std::string>(c.data) : std::nullopt, std::nullopt},
        c.with_virtual ? std::optional(virtual_9100) : std::nullopt);
    if (c.line) {
      ASSERT_EQ(platform.diagnostics.lines.size(), 1u);
      EXPECT_EQ(platform.diagnostics.lines[0], "🐛 Debug - Processing action: " + std::string(c.action) + "\n");
    } else {
      EXPECT_TRUE(platform.diagnostics.lines.empty());
    }
  }
}

TEST_F(HandleMessage, TheMessageIdOfTheRequestReplacesWhatTheActionSet) {
  for (const std::optional<std::string>& id :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("çok/\"özel\"")}) {
    EXPECT_EQ(run(Mesaj{"ping", std::nullopt, id})._messageId, id);
    EXPECT_EQ(run(Mesaj{"yonetim_durum", std::nullopt, id})._messageId, id);
    EXPECT_EQ(run(Mesaj{"save_config", std::nullopt, id}, virtual_9100)._messageId, id);
    EXPECT_EQ(run(Mesaj{"list_printers", std::nullopt, id}, virtual_9100)._messageId, id);
  }
}

} // namespace
} // namespace lumbex
