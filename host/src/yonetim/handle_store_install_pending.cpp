#include "yonetim/management_actions.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

IslemSonucu handle_store_install(HostContext&) {
  return IslemSonucu(std::unexpected(pending_service_text("magaza_kur")));
}

} // namespace lumbex
