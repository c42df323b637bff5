/*
 * Answers yonetim_kaydet with the pending-service error text for that action, whatever context,
 * data or virtual printer is passed.
 */
#include "yonetim/management_actions.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

asio::awaitable<IslemSonucu> save_management_settings(HostContext&, std::optional<std::string>,
                                                      const std::optional<SanalYazici>&) {
  co_return IslemSonucu(std::unexpected(pending_service_text("yonetim_kaydet")));
}

} // namespace lumbex
