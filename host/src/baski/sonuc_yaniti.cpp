#include "baski/sonuc_yaniti.hpp"

#include "json/writer.hpp"

namespace lumbex {

std::string build_print_reply(BaskiDurumu durum) {
  return durum == BaskiDurumu::aktarildi ? R"({"ok":true,"veri":{"durum":"aktarildi"}})"
                                         : R"({"ok":true,"veri":{"durum":"zaten_alindi"}})";
}

std::string build_print_reply(const BaskiHatasi& hata) {
  std::string out = R"({"belirsiz":)";
  out += hata.belirsiz ? "true" : "false";
  out += R"(,"hata":)";
  json::write_string(out, hata.mesaj);
  out += R"(,"kod":)";
  json::write_string(out, hata.kod);
  out += R"(,"ok":false})";
  return out;
}

std::string build_print_reply(const BaskiSonucu& sonuc) {
  return sonuc ? build_print_reply(*sonuc) : build_print_reply(sonuc.error());
}

} // namespace lumbex
