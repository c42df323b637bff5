#pragma once
#include "context/host_context.hpp"
#include "messaging/yanit.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string>

namespace lumbex {

// The yetenek_testi print path: prints the test page that `data` names and answers with the
// print reply in `result`.
asio::awaitable<Yanit> print_test_page(HostContext& ctx, std::optional<std::string> data,
                                       const std::optional<SanalYazici>& sanal);

} // namespace lumbex
