#pragma once
#include "ayarlar/records.hpp"
#include "context/host_context.hpp"
#include "messaging/action.hpp"
#include "messaging/yanit.hpp"

#include <string_view>

namespace lumbex {

// print_qr to a Windows printer: the QR job as a RAW document through the print route, without
// a preflight, with progress lines on standard error. Content too long for the store command is
// refused before anything is sent.
asio::awaitable<Yanit> print_qr_to_windows_printer(HostContext& ctx, std::string_view data, const YaziciBilgi& printer);

namespace actions {
// print_qr: with a virtual printer set, the QR job printed there ("ERROR: {}" on a failure);
// else reads the settings itself and prints on the selected printer. Answers with a plain
// message text.
asio::awaitable<std::optional<Yanit>> print_qr(HostContext& ctx, const Mesaj& request, const StageInput& input);
} // namespace actions

} // namespace lumbex
