#include "baski/print_target.hpp"

#include "baski/bluetooth_print.hpp"
#include "printer/print_raw.hpp"
#include "printer/printer_services.hpp"
#include "printer/windows_printers.hpp"
#include "virtual_printer/send.hpp"

namespace lumbex {

BaskiHedefi choose_print_target(const std::optional<YaziciBilgi>& secili, const std::optional<SanalYazici>& sanal) {
  if (sanal) return BaskiHedefi::sanal;
  if (!secili) return BaskiHedefi::secilmedi;
  switch (secili->baglanti_turu) {
  case BaglantiTuru::USB: return BaskiHedefi::windows;
  case BaglantiTuru::Bluetooth: return BaskiHedefi::bluetooth;
  case BaglantiTuru::Network: break;
  }
  return BaskiHedefi::ag;
}

std::expected<void, BaskiHatasi> check_windows_printer_ready(platform::Spooler& spooler, std::string_view isim) {
  const auto status = find_printer_status(spooler, isim);
  if (!status) return {};
  if (!status->has_value()) return std::unexpected(yazici_bulunamadi());
  if ((*status)->durum == "Offline") return std::unexpected(yazici_bagli_degil());
  return {};
}

asio::awaitable<std::expected<void, BaskiHatasi>> send_to_virtual_target(const SanalYazici& sanal,
                                                                         std::span<const std::uint8_t> bytes) {
  auto sent = co_await send_to_virtual_printer(sanal.adres, bytes);
  if (sent) co_return std::expected<void, BaskiHatasi>{};
  if (sent.error().belirsiz) co_return std::unexpected(sonuc_belirsiz(sent.error().mesaj));
  co_return std::unexpected(baski_baslamadi(sent.error().mesaj));
}

std::expected<void, BaskiHatasi> send_raw_to_windows_printer(platform::Spooler& spooler, std::string_view isim,
                                                             std::span<const std::uint8_t> bytes) {
  auto printed = print_raw(spooler, isim, bytes);
  if (!printed) return std::unexpected(escpos_aktarimi_tamamlanamadi(printed.error().display()));
  return {};
}

BaskiHatasi refusal_of(BaskiHedefi hedef) {
  return hedef == BaskiHedefi::ag ? desteklenmeyen_baglanti() : yazici_secilmedi();
}

asio::awaitable<std::expected<void, BaskiHatasi>> send_escpos_to_target(HostContext& ctx,
                                                                        std::span<const std::uint8_t> bytes,
                                                                        const std::optional<YaziciBilgi>& secili,
                                                                        const std::optional<SanalYazici>& sanal) {
  switch (choose_print_target(secili, sanal)) {
  case BaskiHedefi::sanal: co_return co_await send_to_virtual_target(*sanal, bytes);
  case BaskiHedefi::windows: {
    platform::Spooler& spooler = spooler_of(ctx);
    if (auto ready = check_windows_printer_ready(spooler, secili->isim); !ready) co_return ready;
    co_return send_raw_to_windows_printer(spooler, secili->isim, bytes);
  }
  case BaskiHedefi::bluetooth: co_return co_await print_via_bluetooth(ctx, *secili, bytes);
  case BaskiHedefi::secilmedi: co_return std::unexpected(yazici_secilmedi());
  case BaskiHedefi::ag: co_return std::unexpected(desteklenmeyen_baglanti());
  }
  co_return std::unexpected(yazici_secilmedi());
}

} // namespace lumbex
