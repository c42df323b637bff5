/*
 * Answers kurulum_esitle with the pending-service error text, without touching the context.
 */
#include "yonetim/management_actions.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

IslemSonucu sync_registrations(HostContext&) {
  return IslemSonucu(std::unexpected(pending_service_text("kurulum_esitle")));
}

} // namespace lumbex
