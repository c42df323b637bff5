#include "baski/print_reply.hpp"

#include "json/record.hpp"
#include "messaging/islem_yaniti.hpp"

namespace lumbex {
namespace {

// What a successful print reply carries under `veri`.
struct PrintReplyData {
  BaskiDurumu durum = BaskiDurumu::aktarildi;
};

constexpr std::string_view durum_names[] = {"aktarildi", "zaten_alindi"};

constexpr auto print_reply_data_record = json::record<PrintReplyData>(
    "PrintReplyData", json::field("durum", &PrintReplyData::durum, json::enumeration<BaskiDurumu>(durum_names)));

} // namespace

std::string build_print_reply(BaskiDurumu durum) {
  return write_islem_yaniti(
      IslemYaniti{.ok = true, .veri = json::value_of(print_reply_data_record, PrintReplyData{durum})});
}

std::string build_print_reply(const BaskiHatasi& failure) {
  return write_islem_yaniti(
      IslemYaniti{.belirsiz = failure.belirsiz, .hata = failure.mesaj, .kod = failure.kod, .ok = false});
}

std::string build_print_reply(const PrintOutcome& outcome) {
  return outcome ? build_print_reply(*outcome) : build_print_reply(outcome.error());
}

} // namespace lumbex
