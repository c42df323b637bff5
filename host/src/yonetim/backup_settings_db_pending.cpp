#include "yonetim/management_actions.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

IslemSonucu backup_settings_db(HostContext&, std::optional<std::string>) {
  return IslemSonucu(std::unexpected(pending_service_text("yonetim_yedek")));
}

} // namespace lumbex
