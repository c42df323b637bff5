#include "surucu/surucu_ayari_yaz.hpp"

#include "surucu/driver_state.hpp"
#include "surucu/selected_windows_printer.hpp"

#include <algorithm>

namespace lumbex {

asio::awaitable<OperationOutcome> write_driver_settings(HostContext& ctx, std::optional<std::string> data) {
  // The request is checked before the settings or the printer are touched.
  if (!data) co_return std::unexpected(std::string("Sürücü ayarı eksik."));
  auto wanted = parse_driver_request(*data);
  if (!wanted) co_return std::unexpected("Geçersiz sürücü ayarı: " + wanted.error());
  if (std::ranges::find(allowed_margins, wanted->alt_bosluk_mm) == allowed_margins.end())
    co_return std::unexpected(std::string("Sondaki boşluk sürücünün seçeneklerinden olmalı."));

  auto printer = selected_windows_printer(ctx);
  if (!printer) co_return std::unexpected(std::move(printer).error());
  platform::ChildProcesses& children = ctx.children;
  platform::WaitClock& clock = ctx.clock;
  auto properties = co_await read_driver_properties(children, clock, printer->isim);
  if (!properties) co_return std::unexpected(std::move(properties).error());
  const auto current = parse_driver_state(*properties);
  if (!current) co_return std::unexpected(std::string("Bu yazıcının sürücüsü desteklenmiyor."));

  const auto changes =
      driver_property_changes(*current, *wanted, properties->contains(std::string(trailing_print_property)));
  if (!changes.empty()) {
    if (auto valid = validate_printer_name(printer->isim); !valid) co_return std::unexpected(std::move(valid).error());
    platform::EnvironmentPairs environment;
    environment.emplace_back("LUMBEX_YAZICI", printer->isim);
    environment.emplace_back("LUMBEX_DEGERLER", property_values_text(changes));
    auto output = co_await run_powershell(children, clock, write_properties_script, std::move(environment));
    if (!output) co_return std::unexpected(std::move(output).error());
    if (auto written = interpret_write_output(*output); !written) co_return std::unexpected(std::move(written).error());
  }

  auto read_back = co_await read_driver_properties(children, clock, printer->isim);
  if (!read_back) co_return std::unexpected(std::move(read_back).error());
  co_return driver_settings_json(printer->isim, parse_driver_state(*read_back));
}

asio::awaitable<Yanit> actions::surucu_ayari_yaz(HostContext& ctx, const Mesaj& request) {
  co_return make_envelope_reply(co_await write_driver_settings(ctx, request.data));
}

} // namespace lumbex
