#pragma once
#include "ayarlar/records.hpp"
#include "ayarlar/settings_store.hpp"
#include "baski/print_outcome.hpp"
#include "context/host_context.hpp"

#include <expected>
#include <optional>
#include <string>

namespace lumbex {

// The selected printer of the stored settings, read under the settings lock, which is released at
// once; the rest of the settings is dropped. A failure is AYAR_OKUNAMADI with the store's message.
std::expected<std::optional<YaziciBilgi>, BaskiHatasi> read_selected_printer(SettingsStore& store);

} // namespace lumbex
