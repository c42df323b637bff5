#include "printer/reply_list_bluetooth_printers.hpp"

#include "baski/bluetooth_context.hpp"
#include "device/bluetooth/scan.hpp"

namespace lumbex {

asio::awaitable<Yanit> reply_list_bluetooth_printers(HostContext& ctx) {
  BluetoothContext bt = bluetooth_context(ctx);
  const std::vector<YaziciBilgi> printers = co_await bluetooth::scan_bluetooth_printers(bt.stack, bt.clock);
  co_return make_reply(serialize_yazici_bilgi_list_pretty(printers));
}

} // namespace lumbex
