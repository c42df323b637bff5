#include "messaging/pending_service.hpp"

#include "messaging/islem_yaniti.hpp"
#include "messaging/yanit_builders.hpp"

namespace lumbex {

std::string pending_service_text(std::string_view action) {
  return std::string(action) + " bu sürümde henüz desteklenmiyor.";
}

Yanit pending_print_reply(std::string_view action) {
  const IslemYaniti envelope{
      .belirsiz = false, .hata = pending_service_text(action), .kod = "BASKI_BASLAMADI", .ok = false};
  return make_reply_from_string(write_islem_yaniti(envelope));
}

} // namespace lumbex
