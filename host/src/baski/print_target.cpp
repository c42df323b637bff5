#include "baski/print_target.hpp"

#include "baski/bluetooth_print.hpp"
#include "printer/print_raw.hpp"
#include "printer/windows_printers.hpp"

#include <utility>

namespace lumbex {
namespace {

// The buffers as one stream: the only buffer itself, or all of them joined into `joined`.
std::span<const std::uint8_t> one_stream(const PrintBuffers& buffers, std::vector<std::uint8_t>& joined) {
  if (buffers.size() == 1) return buffers.front();
  for (const auto& buffer : buffers)
    joined.insert(joined.end(), buffer.begin(), buffer.end());
  return joined;
}

// Success when the Windows printer may be printed to (see check_print_target).
std::expected<void, BaskiHatasi> check_windows_printer_ready(platform::Spooler& spooler, std::string_view isim) {
  const auto status = find_printer_status(spooler, isim);
  if (!status) return {};
  if (!status->has_value()) return std::unexpected(yazici_bulunamadi());
  if ((*status)->durum == "Offline") return std::unexpected(yazici_bagli_degil());
  return {};
}

} // namespace

PrintTarget print_target(const std::optional<SanalYazici>& sanal_yazici, std::optional<YaziciBilgi> selected) {
  if (sanal_yazici) return PrintTarget{TargetKind::virtual_printer, sanal_yazici, std::move(selected)};
  if (!selected) return PrintTarget{TargetKind::unselected, std::nullopt, std::nullopt};
  return selected_printer_target(std::move(*selected));
}

PrintTarget selected_printer_target(YaziciBilgi selected) {
  TargetKind kind = TargetKind::network;
  switch (selected.baglanti_turu) {
  case BaglantiTuru::USB:
    kind = TargetKind::windows;
    break;
  case BaglantiTuru::Bluetooth:
    kind = TargetKind::bluetooth;
    break;
  case BaglantiTuru::Network:
    break;
  }
  return PrintTarget{kind, std::nullopt, std::move(selected)};
}

PrintTarget virtual_printer_target(const SanalYazici& sanal_yazici) {
  return PrintTarget{TargetKind::virtual_printer, sanal_yazici, std::nullopt};
}

std::optional<std::string> on_baski_key(const PrintTarget& target) {
  if (target.kind == TargetKind::virtual_printer) return "sanal";
  if (target.selected) return target.selected->isim;
  return std::nullopt;
}

bool selected_is_bluetooth(const PrintTarget& target) {
  return target.selected && target.selected->baglanti_turu == BaglantiTuru::Bluetooth;
}

std::expected<void, BaskiHatasi> check_print_target(platform::Spooler& spooler, const PrintTarget& target) {
  switch (target.kind) {
  case TargetKind::virtual_printer:
  case TargetKind::bluetooth:
    return {};
  case TargetKind::windows:
    return check_windows_printer_ready(spooler, target.selected->isim);
  case TargetKind::network:
    return std::unexpected(desteklenmeyen_baglanti());
  case TargetKind::unselected:
    break;
  }
  return std::unexpected(yazici_secilmedi());
}

asio::awaitable<Transfer> transfer(HostContext& ctx, const PrintTarget& target, PrintBuffers buffers, Road road) {
  std::vector<std::uint8_t> joined;
  switch (target.kind) {
  case TargetKind::virtual_printer: {
    auto sent = co_await ctx.virtual_printer_link.send(*target.sanal_yazici, one_stream(buffers, joined));
    if (!sent) {
      const auto step = sent.error().connected ? TransferFailure::Step::write : TransferFailure::Step::connect;
      co_return std::unexpected(TransferFailure{step, std::move(sent.error().message)});
    }
    co_return std::move(*sent);
  }
  case TargetKind::windows: {
    auto printed = print_raw(ctx.spooler, target.selected->isim, one_stream(buffers, joined));
    if (!printed) co_return std::unexpected(TransferFailure{TransferFailure::Step::write, printed.error().display()});
    co_return std::string();
  }
  case TargetKind::bluetooth: {
    BluetoothContext bt = bluetooth_context(ctx);
    co_return co_await send_over_bluetooth(bt, *target.selected, std::move(buffers), road);
  }
  case TargetKind::unselected:
  case TargetKind::network:
    break;
  }
  // No print sends here: the job-based prints refuse these targets first, the others answer them.
  co_return std::unexpected(TransferFailure{TransferFailure::Step::connect, std::string()});
}

BaskiHatasi print_failure(const PrintTarget& target, const TransferFailure& failure) {
  const bool bluetooth = target.kind == TargetKind::bluetooth;
  switch (failure.step) {
  case TransferFailure::Step::device_id:
    return bluetooth_id_missing();
  case TransferFailure::Step::no_answer:
    return bluetooth_no_answer();
  case TransferFailure::Step::connect:
    return bluetooth ? bluetooth_connect_failed(failure.message) : baski_baslamadi(failure.message);
  case TransferFailure::Step::write:
    break;
  }
  // Bytes may have reached the printer.
  if (bluetooth) return bluetooth_transfer_broken(failure.message);
  if (target.kind == TargetKind::windows) return escpos_transfer_incomplete(failure.message);
  return sonuc_belirsiz(failure.message);
}

} // namespace lumbex
