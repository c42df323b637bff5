#include "yonetim/management_actions.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

IslemSonucu handle_host_install(HostContext&, std::optional<std::string>) {
  return IslemSonucu(std::unexpected(pending_service_text("host_kur")));
}

} // namespace lumbex
