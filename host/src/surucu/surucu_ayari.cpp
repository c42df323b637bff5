#include "surucu/surucu_ayari.hpp"

#include "surucu/driver_state.hpp"
#include "surucu/selected_windows_printer.hpp"

namespace lumbex {

asio::awaitable<IslemSonucu> read_driver_settings(HostContext& ctx, bool sanal_var) {
  auto printer = selected_windows_printer(sanal_var);
  if (!printer) co_return std::unexpected(std::move(printer).error());
  auto properties = co_await read_driver_properties(ctx.children, ctx.clock, printer->isim);
  if (!properties) co_return std::unexpected(std::move(properties).error());
  co_return driver_settings_json(printer->isim, parse_driver_state(*properties));
}

} // namespace lumbex
