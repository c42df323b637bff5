#include "messaging/pending_service.hpp"

#include "json/writer.hpp"
#include "messaging/yanit_builders.hpp"

namespace lumbex {

std::string pending_service_text(std::string_view action) {
  return std::string(action) + " bu sürümde henüz desteklenmiyor.";
}

Yanit pending_print_reply(std::string_view action) {
  std::string out;
  json::TextWriter w(out, json::Style::compact);
  w.begin_object();
  w.key("belirsiz");
  w.boolean(false);
  w.key("hata");
  w.string(pending_service_text(action));
  w.key("kod");
  w.string("BASKI_BASLAMADI");
  w.key("ok");
  w.boolean(false);
  w.end_object();
  return make_reply_from_string(std::move(out));
}

} // namespace lumbex
