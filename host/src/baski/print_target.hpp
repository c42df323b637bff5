#pragma once
#include "ayarlar/records.hpp"
#include "baski/sonuc.hpp"
#include "baski/transfer.hpp"
#include "context/host_context.hpp"
#include "platform/spooler.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lumbex {

// Where finished bytes go: the virtual printer when the context has one, else the selected
// printer by its connection kind; none when no printer is selected.
enum class BaskiHedefi { sanal, unselected, windows, bluetooth, network };

// A target that takes bytes: the virtual printer (the context's), a Windows printer or a
// Bluetooth LE printer.
struct PrintTarget {
  BaskiHedefi kind;                  // sanal, windows or bluetooth
  std::optional<YaziciBilgi> yazici; // the selected printer, set for windows and bluetooth
};

// The kind of target of a print, first match wins: the context's virtual printer, no selected
// printer, then the selected printer's connection kind.
BaskiHedefi print_target_kind(const HostContext& ctx, const std::optional<YaziciBilgi>& secili);

// The first half of every job-based print: chooses the target and refuses a print it cannot
// take (YAZICI_SECILMEDI, DESTEKLENMEYEN_BAGLANTI); a Windows printer must also pass its
// preflight (check_windows_printer_ready) on the context's spooler. Nothing is sent.
std::expected<PrintTarget, BaskiHatasi> choose_print_target(HostContext& ctx, const std::optional<YaziciBilgi>& secili);

// The second half: sends finished ESC/POS bytes, unchanged, to the chosen target and maps
// the outcome to success or a print failure. A virtual printer failure before the connection was made
// is BASKI_BASLAMADI, one after it SONUC_BELIRSIZ, both with the transfer's own text; any RAW
// document failure is SONUC_BELIRSIZ; a Bluetooth LE printer goes through print_via_bluetooth.
asio::awaitable<std::expected<void, BaskiHatasi>> send_to_print_target(HostContext& ctx, const PrintTarget& target,
                                                                       std::span<const std::uint8_t> bytes);

// Success when the Windows printer may be printed to: refused when the spooler does not list
// it under exactly this name (YAZICI_BULUNAMADI) or lists it "Offline" (YAZICI_BAGLI_DEGIL);
// a list that cannot be read lets the print go on.
std::expected<void, BaskiHatasi> check_windows_printer_ready(platform::Spooler& spooler, std::string_view isim);

// Both halves for bytes that are finished before the target is chosen: chooses and checks
// the target, then sends the bytes to it.
asio::awaitable<std::expected<void, BaskiHatasi>>
send_escpos_to_target(HostContext& ctx, std::span<const std::uint8_t> bytes, const std::optional<YaziciBilgi>& secili);

// The send of the roads that answer with plain texts instead of print failures (print_qr,
// print_layout_with_qr): hands the buffers, unchanged and in order, to the target, without a
// preflight, and reports the target's own outcome. The virtual printer takes them over one
// connection and a Windows printer as one RAW document, both as one stream; a Bluetooth LE
// printer takes them as one job over the cached connection, its device id checked once the
// cache lock is held, connecting without a limit of its own, a failed write keeping the
// connection.
asio::awaitable<Transfer> transfer_to_print_target(HostContext& ctx, const PrintTarget& target,
                                                   std::vector<std::span<const std::uint8_t>> buffers);
// The same for one buffer.
asio::awaitable<Transfer> transfer_to_print_target(HostContext& ctx, const PrintTarget& target,
                                                   std::span<const std::uint8_t> bytes);

} // namespace lumbex
