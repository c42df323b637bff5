#include "messaging/islem_yaniti.hpp"

#include "json/writer.hpp"
#include "messaging/yanit_builders.hpp"

namespace lumbex {

std::string write_islem_yaniti(const IslemSonucu& outcome) {
  std::string out;
  json::TextWriter w(out, json::Style::compact);
  w.begin_object();
  if (outcome) {
    w.key("ok");
    w.boolean(true);
    w.key("veri");
    w.value(*outcome);
  } else {
    w.key("hata");
    w.string(outcome.error());
    w.key("ok");
    w.boolean(false);
  }
  w.end_object();
  return out;
}

Yanit make_islem_reply(const IslemSonucu& outcome) {
  return make_reply_from_string(write_islem_yaniti(outcome));
}

} // namespace lumbex
