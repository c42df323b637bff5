#pragma once
#include "messaging/request_services.hpp"

#include <deque>
#include <string>
#include <vector>

namespace lumbex::testing {

// Scripted request services: every service answers with its own name as the result (so a
// test sees where an action went) and records the call with what it was handed; the settings
// reads play a script.
class FakeRequestServices : public RequestServices {
public:
  // One service call as the handler made it.
  struct Call {
    std::string service;
    std::optional<std::string> data; // the data handed over, if the service takes data
    std::optional<bool> sanal_var;   // the virtual-printer flag or presence handed over
  };

  std::vector<Call> calls;
  // The settings returned by successive load_settings_or_default calls; the last one repeats,
  // the defaults when empty.
  std::deque<Ayarlar> settings_script;
  std::size_t settings_loads = 0;
  std::expected<std::filesystem::path, std::string> config_path = std::filesystem::path("config.json");
  std::expected<void, std::string> gate = {};
  std::size_t gate_reads = 0;
  bool virtual_takes = true; // whether virtual_action answers
  std::vector<std::string> diagnostics;
  Yanit printers_reply;

  Ayarlar load_settings_or_default() override;
  std::expected<std::filesystem::path, std::string> resolve_config_path() override { return config_path; }
  Yanit reply_list_printers() override;
  void write_diagnostic(std::string_view line) override { diagnostics.emplace_back(line); }
  std::expected<void, std::string> read_settings_gate() override;

  IslemSonucu host_kur(std::optional<std::string> data) override;
  IslemSonucu magaza_kur() override;
  IslemSonucu yonetim_durum() override;
  IslemSonucu yonetim_yedek(std::optional<std::string> data) override;
  IslemSonucu kurulum_esitle() override;
  asio::awaitable<IslemSonucu> yonetim_kaydet(std::optional<std::string> data,
                                              const std::optional<SanalYazici>& sanal) override;
  IslemSonucu yazici_durumu(bool sanal_var) override;
  asio::awaitable<IslemSonucu> surucu_ayari(bool sanal_var) override;
  asio::awaitable<IslemSonucu> surucu_ayari_yaz(std::optional<std::string> data, bool sanal_var) override;
  asio::awaitable<Yanit> yetenek_testi(std::optional<std::string> data,
                                       const std::optional<SanalYazici>& sanal) override;
  asio::awaitable<Yanit> baski_yerel(std::optional<std::string> data, const std::optional<SanalYazici>& sanal) override;
  asio::awaitable<Yanit> baski_png(std::optional<std::string> data, const std::optional<SanalYazici>& sanal) override;
  asio::awaitable<std::optional<Yanit>> virtual_action(const SanalYazici& sanal, const Mesaj& request) override;
  asio::awaitable<Yanit> print_qr(std::optional<std::string> data) override;
  asio::awaitable<Yanit> list_all_printers() override;
  asio::awaitable<Yanit> print_layout_with_qr(std::optional<std::string> data) override;
  asio::awaitable<Yanit> list_bluetooth_printers() override;
  Yanit basic_action(std::string_view raw_request) override;

private:
  Yanit record(std::string service, std::optional<std::string> data = std::nullopt,
               std::optional<bool> sanal_var = std::nullopt);
  IslemSonucu record_operation(std::string service, std::optional<std::string> data = std::nullopt,
                               std::optional<bool> sanal_var = std::nullopt);
};

} // namespace lumbex::testing
