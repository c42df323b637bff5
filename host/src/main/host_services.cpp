/*
 * Serves each request action by forwarding it to the subsystem function for that action, passing
 * the borrowed host context or the one part of it the function needs: settings, registry or
 * diagnostics. Coroutine members await the subsystem's awaitable and return its value unchanged,
 * except baski_yerel, which wraps the returned text into a reply. yonetim_kaydet lends the save a
 * ServiceListings adapter, so the printer lists of a settings change come from these same
 * services.
 */
#include "main/host_services.hpp"

#include "ayarlar/store.hpp"
#include "baski/print_layout_with_qr.hpp"
#include "baski/baski_yerel.hpp"
#include "baski/baski_png.hpp"
#include "baski/print_qr.hpp"
#include "baski/yetenek_testi.hpp"
#include "messaging/handle_basic_action.hpp"
#include "messaging/list_printers.hpp"
#include "messaging/yanit_builders.hpp"
#include "platform/std_streams.hpp"
#include "printer/yazici_durumu.hpp"
#include "printer/list_all_printers.hpp"
#include "printer/list_windows_printers.hpp"
#include "printer/list_bluetooth_printers.hpp"
#include "surucu/surucu_ayari.hpp"
#include "surucu/surucu_ayari_yaz.hpp"
#include "virtual_printer/handle_virtual_action.hpp"
#include "yonetim/yonetim_yedek.hpp"
#include "yonetim/yonetim_durum.hpp"
#include "yonetim/yonetim_kaydet.hpp"
#include "yonetim/magaza_kur.hpp"
#include "yonetim/kurulum_esitle.hpp"

namespace lumbex {

// Takes only a context, so code without a HostServices can build the same reply; the member of the
// same name forwards here.
Yanit reply_list_printers(HostContext& ctx) {
  return reply_from_printer_list(list_windows_printers(ctx));
}

Ayarlar HostServices::load_settings_or_default() {
  return ctx_.settings.load_or_default();
}

std::expected<std::filesystem::path, std::string> HostServices::resolve_config_path() {
  return ctx_.settings.config_path();
}

Yanit HostServices::reply_list_printers() {
  // Qualified with lumbex:: because unqualified lookup inside the class finds this member itself,
  // which would call itself forever; print_qr, list_all_printers and print_layout_with_qr do the
  // same.
  return lumbex::reply_list_printers(ctx_);
}

void HostServices::write_diagnostic(std::string_view line) {
  ctx_.diagnostics.write(line);
}

std::expected<void, std::string> HostServices::read_settings_gate() {
  // The gate is the settings store's check: empty on success, else the first failure's text.
  return ctx_.settings.check();
}

IslemSonucu HostServices::host_kur(std::optional<std::string> data) {
  return handle_host_install(ctx_.registry, std::move(data));
}
IslemSonucu HostServices::magaza_kur() {
  return handle_store_install(ctx_.registry);
}
IslemSonucu HostServices::yonetim_durum() {
  return management_status(ctx_.registry);
}
IslemSonucu HostServices::yonetim_yedek(std::optional<std::string> data) {
  // Unlike its neighbours it takes nothing from the context, only the request data.
  return backup_settings_db(std::move(data));
}
IslemSonucu HostServices::kurulum_esitle() {
  return sync_registrations(ctx_.registry);
}
namespace {

// The printer lists of the settings change, from the request handler's own listings.
class ServiceListings final : public PrinterListings {
public:
  // Keeps a reference only, so it must not outlive the services it wraps.
  explicit ServiceListings(HostServices& services) : services_(services) {}
  asio::awaitable<std::optional<Yanit>> virtual_action(const SanalYazici& sanal, const Mesaj& request) override {
    // Each listing goes back through the HostServices overrides, so it reads exactly what the
    // request handler's own listing actions read.
    co_return co_await services_.virtual_action(sanal, request);
  }
  Yanit windows_printers() override { return services_.reply_list_printers(); }
  asio::awaitable<Yanit> bluetooth_printers() override { co_return co_await services_.list_bluetooth_printers(); }

private:
  HostServices& services_;
};

} // namespace

asio::awaitable<IslemSonucu> HostServices::yonetim_kaydet(std::optional<std::string> data,
                                                          const std::optional<SanalYazici>& sanal) {
  // Lives on this coroutine's frame, so it stays valid across the whole awaited save.
  ServiceListings listings(*this);
  // The lambda captures this and gives the save the management status through yonetim_durum, on
  // the same registry.
  co_return co_await save_management_settings(std::move(data), sanal, listings, [this] { return yonetim_durum(); });
}
IslemSonucu HostServices::yazici_durumu(bool sanal_var) {
  return handle_printer_status(ctx_, sanal_var);
}
asio::awaitable<IslemSonucu> HostServices::surucu_ayari(bool sanal_var) {
  co_return co_await read_driver_settings(ctx_, sanal_var);
}
asio::awaitable<IslemSonucu> HostServices::surucu_ayari_yaz(std::optional<std::string> data, bool sanal_var) {
  co_return co_await write_driver_settings(ctx_, std::move(data), sanal_var);
}

asio::awaitable<Yanit> HostServices::yetenek_testi(std::optional<std::string> data,
                                                   const std::optional<SanalYazici>& sanal) {
  co_return co_await print_test_page(ctx_, std::move(data), sanal);
}
asio::awaitable<Yanit> HostServices::baski_yerel(std::optional<std::string> data,
                                                 const std::optional<SanalYazici>& sanal) {
  // print_local_job yields plain text rather than a reply, so it is turned into one here before
  // returning.
  std::string text = co_await print_local_job(ctx_, std::move(data), sanal);
  co_return make_reply_from_string(std::move(text));
}
asio::awaitable<Yanit> HostServices::baski_png(std::optional<std::string> data,
                                               const std::optional<SanalYazici>& sanal) {
  co_return co_await print_png_job(ctx_, std::move(data), sanal);
}
asio::awaitable<std::optional<Yanit>> HostServices::virtual_action(const SanalYazici& sanal, const Mesaj& request) {
  // The handler's optional reply is returned as is, empty or not.
  co_return co_await handle_virtual_action(ctx_, sanal, request);
}
asio::awaitable<Yanit> HostServices::print_qr(std::optional<std::string> data) {
  co_return co_await lumbex::print_qr(ctx_, std::move(data));
}
asio::awaitable<Yanit> HostServices::list_all_printers() {
  co_return co_await lumbex::list_all_printers(ctx_);
}
asio::awaitable<Yanit> HostServices::print_layout_with_qr(std::optional<std::string> data) {
  co_return co_await lumbex::print_layout_with_qr(ctx_, std::move(data));
}
asio::awaitable<Yanit> HostServices::list_bluetooth_printers() {
  co_return co_await reply_list_bluetooth_printers(ctx_);
}
Yanit HostServices::basic_action(std::string_view raw_request) {
  // Hands the handler this object itself, so its settings reads and printer listing go through the
  // overrides above.
  return handle_basic_action(*this, raw_request);
}

} // namespace lumbex
