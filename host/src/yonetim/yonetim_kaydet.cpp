#include "yonetim/yonetim_kaydet.hpp"

#include "ayarlar/records.hpp"
#include "ayarlar/store.hpp"
#include "device/bluetooth/scan.hpp"
#include "printer/list_windows_printers.hpp"
#include "printer/same_printer.hpp"
#include "virtual_printer/replies.hpp"
#include "yonetim/yonetim_durum.hpp"

#include <algorithm>

namespace lumbex {
namespace {

constexpr const char* not_listed = "Yazıcılar alınamadı; seçim kaydedilmedi.";

// The printers a newly selected printer is looked up in: in virtual mode the virtual printer's
// list (the one its printer lists answer), else the current list of the requested kind; an
// error text when there is none.
asio::awaitable<std::expected<std::vector<YaziciBilgi>, std::string>> candidates_for(HostContext& ctx,
                                                                                     const YaziciBilgi& requested) {
  if (ctx.sanal_yazici) co_return virtual_printer_list(*ctx.sanal_yazici);
  switch (requested.baglanti_turu) {
  case BaglantiTuru::USB: {
    auto printers = list_windows_printers(ctx);
    if (!printers) co_return std::unexpected(std::string(not_listed));
    co_return std::move(*printers);
  }
  case BaglantiTuru::Bluetooth:
    co_return co_await bluetooth::scan_bluetooth_printers(ctx.ble, ctx.clock);
  case BaglantiTuru::Network:
    break;
  }
  co_return std::unexpected(std::string("Bu bağlantı türü desteklenmiyor."));
}

} // namespace

asio::awaitable<OperationOutcome> save_management_settings(HostContext& ctx, std::optional<std::string> data) {
  if (!data) co_return std::unexpected(std::string("Ayar verisi eksik"));
  auto change = parse_ayar_degisikligi(*data);
  if (!change) co_return std::unexpected("Geçersiz ayar isteği: " + change.error());

  auto& alanlar = change->alanlar;
  if (alanlar.contains("selected_printer") && !alanlar["selected_printer"].is_null()) {
    auto requested = json::read_from_value(alanlar["selected_printer"], yazici_bilgi_record);
    if (!requested) co_return std::unexpected(requested.error().to_string());
    auto candidates = co_await candidates_for(ctx, *requested);
    if (!candidates) co_return std::unexpected(candidates.error());
    const auto listed =
        std::ranges::find_if(*candidates, [&](const YaziciBilgi& p) { return same_printer(p, *requested); });
    if (listed == candidates->end())
      co_return std::unexpected(std::string("Seçilen yazıcı artık bulunamıyor. Listeyi yenileyin."));
    // The fields the identity does not compare are stored as the list reports them now.
    alanlar["selected_printer"] = json::value_of(yazici_bilgi_record, *listed);
  }

  auto config_path = ctx.settings.config_path();
  if (!config_path) co_return std::unexpected(config_path.error());
  if (auto stored = ctx.settings.update(*config_path, *change); !stored) co_return std::unexpected(stored.error());
  co_return management_status(ctx.settings, ctx.files, ctx.registry);
}

asio::awaitable<Yanit> actions::yonetim_kaydet(HostContext& ctx, const Mesaj& request) {
  co_return make_envelope_reply(co_await save_management_settings(ctx, request.data));
}

} // namespace lumbex
