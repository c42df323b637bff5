#include "yonetim/management_actions.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

IslemSonucu management_status(HostContext&) {
  return IslemSonucu(std::unexpected(pending_service_text("yonetim_durum")));
}

} // namespace lumbex
