#pragma once
#include "ayarlar/records.hpp"
#include "context/host_context.hpp"
#include "messaging/yanit.hpp"
#include "platform/spooler.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// The print_qr print path without a virtual printer: reads the settings itself and answers with
// a plain message text.
asio::awaitable<Yanit> print_qr(HostContext& ctx, std::optional<std::string> data);

// print_qr to a Windows printer: the QR job as a RAW document, with progress lines on
// standard error. Content too long for the store command is refused before anything is sent.
Yanit print_qr_to_windows_printer(platform::Spooler& spooler, std::string_view data, const YaziciBilgi& printer);

} // namespace lumbex
