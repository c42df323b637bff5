#pragma once
#include "baski/print_target.hpp"
#include "context/host_context.hpp"
#include "messaging/action.hpp"
#include "messaging/yanit.hpp"

#include <string>
#include <string_view>

namespace lumbex {

// print_qr to the Windows printer `target`: the QR job as a RAW document on the QR prints' road,
// without a check of the printer, with progress lines in the context's diagnostics. Content too
// long for the store command (over max_qr_store_content, 65,532 bytes) is refused with "QR verisi
// çok uzun." before any progress line or byte.
asio::awaitable<Yanit> print_qr_to_windows_printer(HostContext& ctx, std::string_view data, const PrintTarget& target);

// The reply of the QR prints to a failed RAW document on the Windows printer named `isim`: "USB
// yazıcı hatası: {} (yazıcı: {})" with the spooler's text, and `echo`.
Yanit usb_printer_error_reply(std::string_view error, std::string_view isim, const std::string& echo);

namespace actions {
// print_qr without a virtual printer: reads the settings itself and prints on the selected
// printer. Answers with a plain message text. Refused before anything is sent, first match wins:
// settings that cannot be read (their text), a request without data ("Error: QR data is
// required"), no selected printer (make_no_printer_reply), a network printer ("Ağ yazıcısı bu
// host kipinde desteklenmiyor"), then, on a Windows or Bluetooth LE printer, QR content (as
// parse_qr_print_request reads it from the data) over max_qr_store_content, 65,532 bytes, with
// "QR verisi çok uzun.".
asio::awaitable<Yanit> print_qr(HostContext& ctx, const Mesaj& request);

// print_qr on the context's virtual printer, without the settings: the request's own checks (the
// data present, the content neither blank nor over 65,532 bytes: "ERROR: QR verisi çok uzun."),
// then the QR job; the transfer's text is the reply, a failure's with "ERROR: " before it.
namespace virtual_printer {
asio::awaitable<std::optional<Yanit>> print_qr(HostContext& ctx, const Mesaj& request);
} // namespace virtual_printer
} // namespace actions

} // namespace lumbex
