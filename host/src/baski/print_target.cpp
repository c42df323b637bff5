#include "baski/print_target.hpp"

#include "baski/bluetooth_print.hpp"
#include "printer/print_raw.hpp"
#include "printer/windows_printers.hpp"
#include "virtual_printer/send.hpp"

namespace lumbex {

BaskiHedefi print_target_kind(const HostContext& ctx, const std::optional<YaziciBilgi>& secili) {
  if (ctx.sanal_yazici) return BaskiHedefi::sanal;
  if (!secili) return BaskiHedefi::secilmedi;
  switch (secili->baglanti_turu) {
  case BaglantiTuru::USB:
    return BaskiHedefi::windows;
  case BaglantiTuru::Bluetooth:
    return BaskiHedefi::bluetooth;
  case BaglantiTuru::Network:
    break;
  }
  return BaskiHedefi::ag;
}

std::expected<PrintTarget, BaskiHatasi> choose_print_target(HostContext& ctx,
                                                            const std::optional<YaziciBilgi>& secili) {
  switch (print_target_kind(ctx, secili)) {
  case BaskiHedefi::sanal:
    return PrintTarget{BaskiHedefi::sanal, std::nullopt};
  case BaskiHedefi::windows:
    if (auto ready = check_windows_printer_ready(ctx.spooler, secili->isim); !ready)
      return std::unexpected(std::move(ready).error());
    return PrintTarget{BaskiHedefi::windows, secili};
  case BaskiHedefi::bluetooth:
    return PrintTarget{BaskiHedefi::bluetooth, secili};
  case BaskiHedefi::ag:
    return std::unexpected(desteklenmeyen_baglanti());
  case BaskiHedefi::secilmedi:
    break;
  }
  return std::unexpected(yazici_secilmedi());
}

asio::awaitable<std::expected<void, BaskiHatasi>> send_to_print_target(HostContext& ctx, const PrintTarget& target,
                                                                       std::span<const std::uint8_t> bytes) {
  switch (target.hedef) {
  case BaskiHedefi::sanal:
    co_return co_await send_to_virtual_target(*ctx.sanal_yazici, bytes);
  case BaskiHedefi::windows:
    co_return send_raw_to_windows_printer(ctx.spooler, target.yazici->isim, bytes);
  case BaskiHedefi::bluetooth:
    co_return co_await print_via_bluetooth(ctx, *target.yazici, bytes);
  case BaskiHedefi::secilmedi:
  case BaskiHedefi::ag:
    break;
  }
  co_return std::unexpected(yazici_secilmedi());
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

asio::awaitable<std::expected<void, BaskiHatasi>>
send_escpos_to_target(HostContext& ctx, std::span<const std::uint8_t> bytes, const std::optional<YaziciBilgi>& secili) {
  auto target = choose_print_target(ctx, secili);
  if (!target) co_return std::unexpected(std::move(target).error());
  co_return co_await send_to_print_target(ctx, *target, bytes);
}

} // namespace lumbex
