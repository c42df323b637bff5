#include "printer/list_bluetooth_printers.hpp"

#include "baski/bluetooth_context.hpp"
#include "messaging/yanit_builders.hpp"

namespace lumbex {

asio::awaitable<Yanit> reply_list_bluetooth_printers(HostContext& ctx) {
  const std::vector<YaziciBilgi> printers = co_await scan_bluetooth_printers(ctx);
  co_return make_reply(serialize_yazici_bilgi_list_pretty(printers));
}

} // namespace lumbex
