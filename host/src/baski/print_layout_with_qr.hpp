#pragma once
#include "messaging/action.hpp"

namespace lumbex::actions {

// print_layout_with_qr without a virtual printer: reads the settings itself, renders the two-QR
// label of the request's data (read leniently) and prints it on the selected printer. Answers
// with a plain message text.
asio::awaitable<Yanit> print_layout_with_qr(HostContext& ctx, const Mesaj& request);

// print_layout_with_qr on the context's virtual printer, without the settings: the label read
// strictly and checked (both codes present), then printed with a three-line feed and a partial
// cut; the transfer's text is the reply, a failure's with "ERROR: " before it.
namespace virtual_printer {
asio::awaitable<std::optional<Yanit>> print_layout_with_qr(HostContext& ctx, const Mesaj& request);
} // namespace virtual_printer

} // namespace lumbex::actions
