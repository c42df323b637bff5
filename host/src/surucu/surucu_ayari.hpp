#pragma once
#include "context/host_context.hpp"
#include "messaging/islem_yaniti.hpp"

#include <asio/awaitable.hpp>

namespace lumbex {

// surucu_ayari: the driver's bottom margin and cut options of the selected printer.
asio::awaitable<IslemSonucu> read_driver_settings(HostContext& ctx, bool sanal_var);

} // namespace lumbex
