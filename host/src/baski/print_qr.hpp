#pragma once
#include "main/host_context.hpp"
#include "messaging/yanit.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string>

namespace lumbex {

// The print_qr print path without a virtual printer: reads the settings itself and answers with
// a plain message text.
asio::awaitable<Yanit> print_qr(HostContext& ctx, std::optional<std::string> data);

} // namespace lumbex
