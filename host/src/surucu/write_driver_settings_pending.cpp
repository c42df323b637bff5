#include "surucu/driver_settings_actions.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

asio::awaitable<IslemSonucu> write_driver_settings(HostContext&, std::optional<std::string>, bool) {
  co_return IslemSonucu(std::unexpected(pending_service_text("surucu_ayari_yaz")));
}

} // namespace lumbex
