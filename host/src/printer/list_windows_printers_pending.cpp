#include "printer/list_windows_printers.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

std::expected<std::vector<YaziciBilgi>, std::string> list_windows_printers(HostContext&) {
  return std::unexpected(pending_service_text("list_printers"));
}

} // namespace lumbex
