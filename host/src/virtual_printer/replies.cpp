#include "virtual_printer/replies.hpp"

#include "messaging/yanit_builders.hpp"
#include "virtual_printer/config.hpp"

namespace lumbex {

std::vector<YaziciBilgi> virtual_printer_list(const SanalYazici& target) {
  return {virtual_printer_record(target)};
}

asio::awaitable<std::optional<Yanit>> actions::virtual_printer::config(HostContext& ctx, const Mesaj& request) {
  const std::optional<std::string>& data = request.data;
  if (data && data != "show" && data != "reload") co_return std::nullopt;
  co_return make_reply(json::compact_text(ayarlar_record, ctx.settings.load_or_default()));
}

asio::awaitable<std::optional<Yanit>> actions::virtual_printer::list_printers(HostContext& ctx, const Mesaj&) {
  co_return make_reply(json::compact_text(json::list(yazici_bilgi_record), virtual_printer_list(*ctx.sanal_yazici)));
}

asio::awaitable<std::optional<Yanit>> actions::virtual_printer::list_all_printers(HostContext& ctx, const Mesaj&) {
  co_return make_reply(json::compact_text(json::list(yazici_bilgi_record), virtual_printer_list(*ctx.sanal_yazici)));
}

asio::awaitable<std::optional<Yanit>> actions::virtual_printer::list_bluetooth_printers(HostContext&, const Mesaj&) {
  co_return make_reply("[]");
}

} // namespace lumbex
