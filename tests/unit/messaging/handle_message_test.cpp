// Dispatch of the request handler: which service each action reaches, with and without a
// virtual printer and with readable or unreadable settings, what it hands over, and the
// reply envelope and message id on the way out.
#include "fakes/fake_request_services.hpp"
#include "main/runtime.hpp"
#include "messaging/handle_message.hpp"

#include <gtest/gtest.h>

#include <asio/ip/address_v4.hpp>

namespace lumbex {
namespace {

using testing::FakeRequestServices;

const std::optional<SanalYazici> no_sanal;
const std::optional<SanalYazici> sanal{
    SanalYazici{asio::ip::tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 9100)}};

Yanit run(FakeRequestServices& services, const Mesaj& request, const std::optional<SanalYazici>& target,
          std::string_view raw = "{raw}") {
  Runtime runtime(1);
  return runtime.block_on(handle_message(services, request, raw, target));
}

// What a service answers in the envelope (the fake's operations give {"service":name}).
std::string envelope_of(std::string_view service) {
  return R"({"ok":true,"veri":{"service":")" + std::string(service) + R"("}})";
}

struct Route {
  std::string action;
  std::string without_sanal; // the service reached without a virtual printer
  std::string with_sanal;    // and with one
  bool first_stage;          // answered in the envelope before the settings gate
};

const Route routes[] = {
    {"host_kur", "host_kur", "host_kur", true},
    {"magaza_kur", "magaza_kur", "magaza_kur", true},
    {"yonetim_durum", "yonetim_durum", "yonetim_durum", true},
    {"yonetim_yedek", "yonetim_yedek", "yonetim_yedek", true},
    {"kurulum_esitle", "kurulum_esitle", "kurulum_esitle", true},
    {"yonetim_kaydet", "yonetim_kaydet", "yonetim_kaydet", true},
    {"yazici_durumu", "yazici_durumu", "yazici_durumu", true},
    {"surucu_ayari", "surucu_ayari", "surucu_ayari", true},
    {"surucu_ayari_yaz", "surucu_ayari_yaz", "surucu_ayari_yaz", true},
    {"yetenek_testi", "yetenek_testi", "yetenek_testi", false},
    {"baski_yerel", "baski_yerel", "baski_yerel", false},
    {"baski_png", "baski_png", "baski_png", false},
    {"print_qr", "print_qr", "virtual_action", false},
    {"list_all_printers", "list_all_printers", "virtual_action", false},
    {"print_layout_with_qr", "print_layout_with_qr", "virtual_action", false},
    {"list_bluetooth_printers", "list_bluetooth_printers", "virtual_action", false},
    {"list_printers", "basic_action", "virtual_action", false},
    {"ping", "basic_action", "virtual_action", false},
    {"config", "basic_action", "virtual_action", false},
    {"", "basic_action", "virtual_action", false},
    {"Save_config", "basic_action", "virtual_action", false},
    {" save_config", "basic_action", "virtual_action", false},
    {"BASKI_PNG", "basic_action", "virtual_action", false},
    {"yonetim_durum ", "basic_action", "virtual_action", false},
};

TEST(HandleMessage, EachActionReachesItsServiceInBothModes) {
  for (const Route& route : routes) {
    for (const bool with_sanal : {false, true}) {
      SCOPED_TRACE(route.action + (with_sanal ? " (virtual printer)" : ""));
      FakeRequestServices services;
      const Yanit reply = run(services, Mesaj{route.action, "veri", "m1"}, with_sanal ? sanal : no_sanal);
      const std::string& expected = with_sanal ? route.with_sanal : route.without_sanal;
      ASSERT_EQ(services.calls.size(), 1u);
      EXPECT_EQ(services.calls[0].service, expected);
      EXPECT_EQ(reply.result, route.first_stage ? envelope_of(expected) : expected);
      EXPECT_EQ(reply._messageId, "m1");
      EXPECT_EQ(services.gate_reads, route.first_stage ? 0u : 1u);
    }
  }
}

TEST(HandleMessage, UnreadableSettingsAnswerEverythingButTheFirstStage) {
  for (const Route& route : routes) {
    for (const bool with_sanal : {false, true}) {
      SCOPED_TRACE(route.action + (with_sanal ? " (virtual printer)" : ""));
      FakeRequestServices services;
      services.gate = std::unexpected(std::string("Ayar kilidi alınamadı: disk"));
      const Yanit reply = run(services, Mesaj{route.action, std::nullopt, "m2"}, with_sanal ? sanal : no_sanal);
      if (route.first_stage) {
        ASSERT_EQ(services.calls.size(), 1u);
        EXPECT_EQ(reply.result, envelope_of(route.without_sanal));
      } else {
        EXPECT_TRUE(services.calls.empty());
        EXPECT_EQ(reply.result, "ERROR: Ayar kilidi alınamadı: disk");
        EXPECT_EQ(reply.echo, std::nullopt);
        EXPECT_EQ(reply.system, std::nullopt);
      }
      EXPECT_EQ(reply._messageId, "m2");
    }
  }
}

TEST(HandleMessage, OutdatedActionsAreRefusedBeforeTheSettingsInEveryMode) {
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
    for (const bool with_sanal : {false, true}) {
      SCOPED_TRACE(action);
      FakeRequestServices services;
      services.gate = std::unexpected(std::string("okunamadı"));
      const Yanit reply = run(services, Mesaj{action, "x", std::nullopt}, with_sanal ? sanal : no_sanal);
      EXPECT_EQ(reply.result, text);
      EXPECT_EQ(reply._messageId, std::nullopt);
      EXPECT_TRUE(services.calls.empty());
      EXPECT_EQ(services.gate_reads, 0u);
    }
  }
}

TEST(HandleMessage, ServicesGetTheDataAndTheVirtualPrinterFlag) {
  for (const bool with_sanal : {false, true}) {
    for (const char* action : {"yonetim_kaydet", "surucu_ayari_yaz", "baski_png", "yetenek_testi", "baski_yerel"}) {
      SCOPED_TRACE(action);
      FakeRequestServices services;
      run(services, Mesaj{action, std::nullopt, std::nullopt}, with_sanal ? sanal : no_sanal);
      ASSERT_EQ(services.calls.size(), 1u);
      EXPECT_EQ(services.calls[0].data, std::nullopt);
      EXPECT_EQ(services.calls[0].sanal_var, with_sanal);
    }
  }
  FakeRequestServices services;
  run(services, Mesaj{"surucu_ayari", "ignored", std::nullopt}, sanal);
  EXPECT_EQ(services.calls.at(0).sanal_var, true);
  run(services, Mesaj{"yazici_durumu", "ignored", std::nullopt}, no_sanal);
  EXPECT_EQ(services.calls.at(1).sanal_var, false);
  run(services, Mesaj{"print_qr", "{\"data\":\"A\"}", std::nullopt}, no_sanal);
  EXPECT_EQ(services.calls.at(2).data, "{\"data\":\"A\"}");
}

TEST(HandleMessage, DeclinedByTheVirtualPrinterFallsToTheBasicActionsWithTheRawText) {
  FakeRequestServices services;
  services.virtual_takes = false;
  const Yanit reply = run(services, Mesaj{"ping", std::nullopt, "9"}, sanal, R"({"action":"ping","_messageId":"9"})");
  ASSERT_EQ(services.calls.size(), 2u);
  EXPECT_EQ(services.calls[0].service, "virtual_action");
  EXPECT_EQ(services.calls[1].service, "basic_action");
  EXPECT_EQ(services.calls[1].data, R"({"action":"ping","_messageId":"9"})");
  EXPECT_EQ(reply.result, "basic_action");
  EXPECT_EQ(reply._messageId, "9");
}

TEST(HandleMessage, TheMessageIdOfTheRequestReplacesWhatTheServiceSet) {
  for (const std::optional<std::string>& id :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("çok/\"özel\"")}) {
    FakeRequestServices services;
    EXPECT_EQ(run(services, Mesaj{"ping", std::nullopt, id}, no_sanal)._messageId, id);
    EXPECT_EQ(run(services, Mesaj{"yonetim_durum", std::nullopt, id}, no_sanal)._messageId, id);
    EXPECT_EQ(run(services, Mesaj{"save_config", std::nullopt, id}, sanal)._messageId, id);
  }
}

} // namespace
} // namespace lumbex
