#pragma once
#include "ayarlar/records.hpp"
#include "ayarlar/settings_store.hpp"
#include "context/sanal_yazici.hpp"
#include "platform/file_system.hpp"

#include <expected>
#include <optional>
#include <string>

namespace lumbex {

// Reads the virtual printer from LUMBEX_VIRTUAL_PRINTER: none when the variable is absent,
// the target when it is valid (preparing its isolated settings folder on the first run),
// else the reason as text. The settings folder's files are looked at through `files`.
std::expected<std::optional<SanalYazici>, std::string> load_virtual_printer_config(SettingsStore& store,
                                                                                   platform::FileSystem& files);

// The printer record that stands for the virtual printer in lists and in the settings.
YaziciBilgi virtual_printer_record(const SanalYazici& target);

} // namespace lumbex
