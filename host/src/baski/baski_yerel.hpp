#pragma once
#include "context/host_context.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string>

namespace lumbex {

// The baski_yerel print path: reads the settings itself, prints the text-and-QR label of
// `data` and returns the print reply text.
asio::awaitable<std::string> print_local_job(HostContext& ctx, std::optional<std::string> data,
                                             const std::optional<SanalYazici>& sanal);

} // namespace lumbex
