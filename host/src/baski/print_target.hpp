#pragma once
#include "ayarlar/records.hpp"
#include "baski/print_outcome.hpp"
#include "context/host_context.hpp"
#include "context/sanal_yazici.hpp"
#include "platform/spooler.hpp"
#include "printer/transfer_failure.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumbex {

// Every print goes one way: its target is decided once (print_target for the prints that run in
// every mode; selected_printer_target and virtual_printer_target for the QR prints, which run in
// one mode each); the job-based prints check that target (check_print_target); transfer hands it
// the finished bytes; the job-based prints turn a failed transfer into their print failure
// (print_failure), the others word their replies from it themselves.

// The kind of a print's target: the virtual printer when there is one, else the selected printer
// by its connection kind; none when no printer is selected.
enum class TargetKind { virtual_printer, unselected, windows, bluetooth, network };

// Where a print goes, as print_target decided it, with the selected printer it was decided from.
struct PrintTarget {
  TargetKind kind;
  // The virtual printer, for TargetKind::virtual_printer.
  std::optional<SanalYazici> sanal_yazici;
  // The settings' selected printer, whatever the target: the printer that a Windows, Bluetooth
  // or network target is, and with the virtual printer still the one that decides what is
  // decided by the selected printer (the label's bottom advance). None when no printer is
  // selected, and for the virtual printer's own prints, which do not read the settings.
  std::optional<YaziciBilgi> selected;
};

// The target of a print that read the settings, first match wins: the virtual printer, no
// selected printer, then the selected printer's connection kind. The selected printer is kept
// in every case.
PrintTarget print_target(const std::optional<SanalYazici>& sanal_yazici, std::optional<YaziciBilgi> selected);

// The target of the prints that run only without a virtual printer (print_qr and
// print_layout_with_qr): the selected printer by its connection kind.
PrintTarget selected_printer_target(YaziciBilgi selected);

// The target of the virtual printer's own prints, which do not read the settings.
PrintTarget virtual_printer_target(const SanalYazici& sanal_yazici);

// The pre-print key of the target: "sanal" for the virtual printer, else the selected printer's
// name, else none.
std::optional<std::string> on_baski_key(const PrintTarget& target);

// True when the settings' selected printer is a Bluetooth LE printer, whatever the target: a
// label then advances its paper by line-spacing feeds rather than blank raster rows.
bool selected_is_bluetooth(const PrintTarget& target);

// The job-based prints' check of their target before anything is rendered or sent: no printer
// selected is YAZICI_SECILMEDI, a network printer DESTEKLENMEYEN_BAGLANTI; a Windows printer
// must be listed by the spooler under exactly its name (YAZICI_BULUNAMADI) and not "Offline"
// (YAZICI_BAGLI_DEGIL), while a list that cannot be read lets the print go on.
std::expected<void, BaskiHatasi> check_print_target(platform::Spooler& spooler, const PrintTarget& target);

// The road a print comes by. The two differ only on a Bluetooth LE printer's cached connection.
enum class Road {
  // The job-based prints (baski_png, baski_yerel, yetenek_testi): the device id checked before
  // the cache lock is taken, the whole connect bounded by 60 s (no_answer past it), a failed
  // write dropping the cached connection without a disconnect request, so that the next print
  // connects anew.
  job_print,
  // The QR prints (print_qr and print_layout_with_qr): the device id checked once the cache lock
  // is held, the connect awaited without a limit of its own, a failed write keeping the
  // connection cached.
  qr_print,
};

// Finished bytes in the order they are sent. (A coroutine names its buffers before it awaits the
// transfer: GCC 12 cannot keep the array of a braced list inside the awaited call in the frame.)
using PrintBuffers = std::vector<std::span<const std::uint8_t>>;

// Hands the buffers, unchanged and in order, to the target, without a check of its own, and
// reports the target's outcome. The virtual printer takes them over one connection and a Windows
// printer as one RAW document, both as one stream (any RAW failure is a write failure); a
// Bluetooth LE printer takes them as one job over the cached connection, by the road's rules.
asio::awaitable<Transfer> transfer(HostContext& ctx, const PrintTarget& target, PrintBuffers buffers, Road road);

// The job-based prints' failure for a failed transfer to the target. Nothing sent: a missing
// Bluetooth device id YAZICI_SECILMEDI, a connect failure BASKI_BASLAMADI (the virtual printer's
// text, or "Bluetooth yazıcıya bağlanılamadı: {}"), a Bluetooth connect past its limit
// BASKI_BASLAMADI. Bytes may have printed, SONUC_BELIRSIZ: the virtual printer's text, "ESC/POS
// aktarımı tamamlanamadı: {}" for a RAW document, "Bluetooth aktarımı yarıda kaldı: {}".
BaskiHatasi print_failure(const PrintTarget& target, const TransferFailure& failure);

} // namespace lumbex
