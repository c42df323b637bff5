#include "baski/virtual_printer_print.hpp"

#include "baski/print_target.hpp"
#include "messaging/yanit_builders.hpp"

#include <utility>

namespace lumbex {

asio::awaitable<Yanit> print_on_virtual_printer(HostContext& ctx, const Mesaj& request, std::string_view missing,
                                                VirtualPrintJob job) {
  if (!request.data) co_return make_reply("ERROR: " + std::string(missing));
  const auto bytes = job(*request.data);
  if (!bytes) co_return make_reply("ERROR: " + bytes.error());
  const PrintTarget target = virtual_printer_target(*ctx.sanal_yazici);
  PrintBuffers buffers{*bytes};
  auto sent = co_await transfer(ctx, target, std::move(buffers), Road::qr_print);
  if (!sent) co_return make_reply("ERROR: " + sent.error().message);
  co_return make_reply(*sent);
}

} // namespace lumbex
