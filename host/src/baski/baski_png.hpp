#pragma once
#include "context/host_context.hpp"
#include "messaging/yanit.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string>

namespace lumbex {

// The baski_png print path: reads the settings itself, prints the PNG label of `data` and
// answers with the print reply in `result`.
asio::awaitable<Yanit> print_png_job(HostContext& ctx, std::optional<std::string> data,
                                     const std::optional<SanalYazici>& sanal);

} // namespace lumbex
