#pragma once
#include "context/sanal_yazici.hpp"
#include "ayarlar/settings_store.hpp"
#include "messaging/yanit.hpp"

#include <optional>
#include <string>

namespace lumbex {

// The replies of the actions that the virtual printer answers itself when one is set. Its
// prints (print_qr, print_layout_with_qr) go through the print route like every other print.

// config with the data absent, "show" or "reload": the settings (the defaults when they cannot
// be read) as compact JSON. None for any other data, which the basic config answers.
std::optional<Yanit> virtual_config_reply(SettingsStore& settings, const std::optional<std::string>& data);

// list_printers and list_all_printers: the virtual printer as the only printer, compact JSON.
Yanit virtual_printer_list_reply(const SanalYazici& target);

// list_bluetooth_printers: no Bluetooth printer, "[]".
Yanit virtual_bluetooth_list_reply();

} // namespace lumbex
