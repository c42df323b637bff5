#pragma once
#include "context/host_context.hpp"
#include "messaging/yanit.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string>

namespace lumbex {

// The print_layout_with_qr print path without a virtual printer: reads the settings itself,
// renders the two-QR label and sends it to the selected printer; answers with a plain message
// text.
asio::awaitable<Yanit> print_layout_with_qr(HostContext& ctx, std::optional<std::string> data);

} // namespace lumbex
