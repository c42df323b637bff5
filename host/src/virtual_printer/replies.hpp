#pragma once
#include "ayarlar/records.hpp"
#include "context/host_context.hpp"
#include "context/sanal_yazici.hpp"
#include "messaging/action.hpp"
#include "messaging/yanit.hpp"

#include <optional>
#include <vector>

namespace lumbex {

// The printers there are with a virtual printer set: the virtual printer alone. Its printer
// lists answer with them, and the settings change selects among them.
std::vector<YaziciBilgi> virtual_printer_list(const SanalYazici& target);

// What the virtual printer answers itself, beside its prints (print_qr and print_layout_with_qr,
// in baski/): the rows of the virtual printer's table (actions/action_table.cpp).
namespace actions::virtual_printer {
// config with the data absent, "show" or "reload": the settings (the defaults when they cannot
// be read) as compact JSON. None for any other data, which the basic config answers.
asio::awaitable<std::optional<Yanit>> config(HostContext& ctx, const Mesaj& request);
// list_printers: virtual_printer_list of the context's virtual printer as compact JSON.
asio::awaitable<std::optional<Yanit>> list_printers(HostContext& ctx, const Mesaj& request);
// list_all_printers: the same as list_printers.
asio::awaitable<std::optional<Yanit>> list_all_printers(HostContext& ctx, const Mesaj& request);
// list_bluetooth_printers: no Bluetooth printer, "[]".
asio::awaitable<std::optional<Yanit>> list_bluetooth_printers(HostContext& ctx, const Mesaj& request);
} // namespace actions::virtual_printer

} // namespace lumbex
