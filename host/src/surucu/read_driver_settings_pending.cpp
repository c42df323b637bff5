#include "surucu/driver_settings_actions.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

asio::awaitable<IslemSonucu> read_driver_settings(HostContext&, bool) {
  co_return IslemSonucu(std::unexpected(pending_service_text("surucu_ayari")));
}

} // namespace lumbex
