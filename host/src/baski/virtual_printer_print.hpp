#pragma once
#include "context/host_context.hpp"
#include "messaging/mesaj.hpp"
#include "messaging/yanit.hpp"
#include "printer/commands/print_data.hpp"

#include <asio/awaitable.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace lumbex {

// The finished bytes of one of the virtual printer's own prints, made from the request's data,
// or the text that refuses the data.
using VirtualPrintJob = std::expected<EscPosBytes, std::string> (*)(const std::string& data);

// The virtual printer's own prints (print_qr and print_layout_with_qr with a virtual printer),
// without the settings: a request without data is refused with `missing`, else `job` makes the
// bytes, which go to the context's virtual printer on the QR prints' road. The reply is the
// virtual printer's text; a refusal or a failed transfer is "ERROR: " and its text.
asio::awaitable<Yanit> print_on_virtual_printer(HostContext& ctx, const Mesaj& request, std::string_view missing,
                                                VirtualPrintJob job);

} // namespace lumbex
