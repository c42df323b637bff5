#include "printer/reply_list_bluetooth_printers.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

asio::awaitable<Yanit> reply_list_bluetooth_printers(HostContext&) {
  co_return make_reply("ERROR: " + pending_service_text("list_bluetooth_printers"));
}

} // namespace lumbex
