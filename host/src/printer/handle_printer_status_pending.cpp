#include "printer/handle_printer_status.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

IslemSonucu handle_printer_status(HostContext&, bool) {
  return std::unexpected(pending_service_text("yazici_durumu"));
}

} // namespace lumbex
