#pragma once
#include "ayarlar/settings_store.hpp"
#include "ayarlar/records.hpp"
#include "baski/sonuc.hpp"
#include "context/host_context.hpp"

#include <expected>
#include <optional>
#include <string>

namespace lumbex {

// The selected printer of the stored settings, read under the settings lock, which is released at
// once; the rest of the settings is dropped. A failure is AYAR_OKUNAMADI with the store's message.
std::expected<std::optional<YaziciBilgi>, BaskiHatasi> read_selected_printer(SettingsStore& store);

// The pre-print key of a print's target: "sanal" when the context has a virtual printer, else
// the selected printer's name, else none.
std::optional<std::string> on_baski_key(const HostContext& ctx, const std::optional<YaziciBilgi>& secili);

} // namespace lumbex
