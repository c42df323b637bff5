/*
 * Declares the program's RequestServices, whose overrides each forward one action to the subsystem
 * that serves it, over one HostContext borrowed at construction. Members returning asio::awaitable
 * do their work only when co_awaited; the others finish before returning.
 */
#pragma once
#include "context/host_context.hpp"
#include "messaging/request_services.hpp"

namespace lumbex {

// The request handler's services as the program has them: the settings store and the
// subsystems that serve each action.
class HostServices final : public RequestServices {
public:
  // Only a reference is kept: the context must outlive the services and every awaitable started
  // from them.
  explicit HostServices(HostContext& ctx) : ctx_(ctx) {}

  Ayarlar load_settings_or_default() override;
  std::expected<std::filesystem::path, std::string> resolve_config_path() override;
  Yanit reply_list_printers() override;
  void write_diagnostic(std::string_view line) override;
  std::expected<void, std::string> read_settings_gate() override;

  IslemSonucu host_kur(std::optional<std::string> data) override;
  IslemSonucu magaza_kur() override;
  IslemSonucu yonetim_durum() override;
  IslemSonucu yonetim_yedek(std::optional<std::string> data) override;
  IslemSonucu kurulum_esitle() override;
  // sanal is taken by reference into a coroutine, so the caller's optional must stay alive until
  // the returned awaitable finishes; the same holds for the print actions below and for request in
  // virtual_action.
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
  // raw_request is a view: the bytes must stay valid for the call.
  Yanit basic_action(std::string_view raw_request) override;

private:
  HostContext& ctx_;
};

// The reply of list_printers: the Windows printers as pretty JSON, or the listing's failure.
Yanit reply_list_printers(HostContext& ctx);

} // namespace lumbex
