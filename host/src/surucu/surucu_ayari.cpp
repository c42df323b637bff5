#include "surucu/surucu_ayari.hpp"

#include "surucu/driver_state.hpp"
#include "surucu/selected_windows_printer.hpp"

namespace lumbex {

asio::awaitable<OperationOutcome> read_driver_settings(HostContext& ctx) {
  auto printer = selected_windows_printer(ctx);
  if (!printer) co_return std::unexpected(std::move(printer).error());
  auto properties = co_await read_driver_properties(ctx.children, ctx.clock, printer->isim);
  if (!properties) co_return std::unexpected(std::move(properties).error());
  co_return driver_settings_json(printer->isim, parse_driver_state(*properties));
}

asio::awaitable<Yanit> actions::surucu_ayari(HostContext& ctx, const Mesaj&) {
  co_return make_envelope_reply(co_await read_driver_settings(ctx));
}

} // namespace lumbex
