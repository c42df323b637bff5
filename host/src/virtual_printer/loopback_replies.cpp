#include "virtual_printer/loopback_replies.hpp"

#include "messaging/yanit_builders.hpp"
#include "virtual_printer/config.hpp"

namespace lumbex {

std::optional<Yanit> loopback_config(SettingsReads& settings, const std::optional<std::string>& data) {
  if (data && data != "show" && data != "reload") return std::nullopt;
  return make_reply(serialize_ayarlar_compact(settings.load_or_default()));
}

Yanit loopback_printer_list(const SanalYazici& target) {
  return make_reply(serialize_yazici_bilgi_list_compact({virtual_printer_record(target)}));
}

Yanit loopback_bluetooth_printers() {
  return make_reply("[]");
}

} // namespace lumbex
