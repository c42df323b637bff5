#include "messaging/list_printers.hpp"

#include "messaging/yanit_builders.hpp"

namespace lumbex {

Yanit reply_from_printer_list(const std::expected<std::vector<YaziciBilgi>, std::string>& printers) {
  if (!printers) return make_reply("Windows yazıcıları alınamadı: " + printers.error());
  return make_reply(serialize_yazici_bilgi_list_pretty(*printers));
}

} // namespace lumbex
