#include "yonetim/yonetim_kaydet.hpp"

#include "ayarlar/lock.hpp"
#include "ayarlar/records.hpp"
#include "ayarlar/store.hpp"
#include "printer/same_printer.hpp"

#include <algorithm>

namespace lumbex {
namespace {

constexpr const char* not_listed = "Yazıcılar alınamadı; seçim kaydedilmedi.";

// The reply of the listing that holds the printers of the requested kind; an error text when
// the kind has none.
asio::awaitable<std::expected<Yanit, std::string>>
candidate_reply(const YaziciBilgi& requested, const std::optional<SanalYazici>& sanal, PrinterListings& listings) {
  if (sanal) {
    Mesaj internal;
    internal.action = "list_all_printers";
    auto reply = co_await listings.virtual_action(*sanal, internal);
    if (!reply) co_return std::unexpected(std::string(not_listed));
    co_return std::move(*reply);
  }
  switch (requested.baglanti_turu) {
  case BaglantiTuru::USB:
    co_return listings.windows_printers();
  case BaglantiTuru::Bluetooth:
    co_return co_await listings.bluetooth_printers();
  case BaglantiTuru::Network:
    break;
  }
  co_return std::unexpected(std::string("Bu bağlantı türü desteklenmiyor."));
}

} // namespace

asio::awaitable<IslemSonucu> save_management_settings(std::optional<std::string> data,
                                                      const std::optional<SanalYazici>& sanal,
                                                      PrinterListings& listings,
                                                      const std::function<IslemSonucu()>& status) {
  if (!data) co_return std::unexpected(std::string("Ayar verisi eksik"));
  auto change = parse_ayar_degisikligi(*data);
  if (!change) co_return std::unexpected("Geçersiz ayar isteği: " + change.error());

  auto& alanlar = change->alanlar;
  if (alanlar.contains("selected_printer") && !alanlar["selected_printer"].is_null()) {
    auto requested = parse_yazici_bilgi(alanlar["selected_printer"]);
    if (!requested) co_return std::unexpected(requested.error().to_string());
    auto reply = co_await candidate_reply(*requested, sanal, listings);
    if (!reply) co_return std::unexpected(reply.error());
    auto candidates = parse_yazici_bilgi_list_text(reply->result);
    if (!candidates) co_return std::unexpected(std::string(not_listed));
    const auto listed =
        std::ranges::find_if(*candidates, [&](const YaziciBilgi& p) { return same_printer(p, *requested); });
    if (listed == candidates->end())
      co_return std::unexpected(std::string("Seçilen yazıcı artık bulunamıyor. Listeyi yenileyin."));
    // The fields the identity does not compare are stored as the list reports them now.
    alanlar["selected_printer"] = serialize_yazici_bilgi_value(*listed);
  }

  auto config_path = resolve_config_path();
  if (!config_path) co_return std::unexpected(config_path.error());
  if (auto stored = update_settings(*config_path, *change); !stored) co_return std::unexpected(stored.error());
  co_return status();
}

} // namespace lumbex
