#include "baski/selected_printer.hpp"

#include "ayarlar/store.hpp"

namespace lumbex {

std::expected<std::optional<YaziciBilgi>, BaskiHatasi> read_selected_printer(SettingsStore& store) {
  auto settings = store.read_current();
  if (!settings) return std::unexpected(ayar_okunamadi(settings.error()));
  return std::move(settings->ayarlar.selected_printer);
}

std::optional<std::string> on_baski_key(const HostContext& ctx, const std::optional<YaziciBilgi>& secili) {
  if (ctx.sanal_yazici) return "sanal";
  if (secili) return secili->isim;
  return std::nullopt;
}

} // namespace lumbex
