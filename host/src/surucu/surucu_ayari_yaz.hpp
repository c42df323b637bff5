#pragma once
#include "context/host_context.hpp"
#include "messaging/islem_yaniti.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string>

namespace lumbex {

// surucu_ayari_yaz: changes the options named in `data` and reads them back.
asio::awaitable<IslemSonucu> write_driver_settings(HostContext& ctx, std::optional<std::string> data, bool sanal_var);

} // namespace lumbex
