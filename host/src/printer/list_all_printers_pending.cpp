#include "printer/list_all_printers.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

asio::awaitable<Yanit> list_all_printers(HostContext&) {
  co_return make_reply("ERROR: " + pending_service_text("list_all_printers"));
}

} // namespace lumbex
