#include "surucu/selected_windows_printer.hpp"

#include "ayarlar/store.hpp"
#include "context/host_context.hpp"

namespace lumbex {

std::expected<YaziciBilgi, std::string> selected_windows_printer(const HostContext& ctx) {
  if (ctx.sanal_yazici) return std::unexpected(std::string("Sanal yazıcıda sürücü ayarı yoktur."));
  auto read = ctx.settings.read_current();
  if (!read) return std::unexpected(std::move(read).error());
  std::optional<YaziciBilgi>& selected = read->ayarlar.selected_printer;
  if (!selected) return std::unexpected(std::string("Önce termal yazıcıyı seçin."));
  if (selected->baglanti_turu != BaglantiTuru::USB)
    return std::unexpected(std::string("Sürücü ayarı yalnız Windows yazıcılarında vardır."));
  return std::move(*selected);
}

} // namespace lumbex
