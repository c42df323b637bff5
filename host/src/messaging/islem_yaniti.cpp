#include "messaging/islem_yaniti.hpp"

#include "json/record.hpp"
#include "messaging/yanit_builders.hpp"

namespace lumbex {
namespace {

constexpr auto islem_yaniti_record =
    json::record<IslemYaniti>("IslemYaniti", json::field("belirsiz", &IslemYaniti::belirsiz).omit_none(),
                              json::field("hata", &IslemYaniti::hata).omit_none(),
                              json::field("kod", &IslemYaniti::kod).omit_none(), json::field("ok", &IslemYaniti::ok),
                              json::field("veri", &IslemYaniti::veri, json::present(json::any_value)).omit_none());

} // namespace

IslemYaniti islem_yaniti(const OperationOutcome& outcome) {
  if (outcome) return IslemYaniti{.ok = true, .veri = *outcome};
  return IslemYaniti{.hata = outcome.error(), .ok = false};
}

std::string write_islem_yaniti(const IslemYaniti& envelope) {
  return json::compact_text(islem_yaniti_record, envelope);
}

std::string write_islem_yaniti(const OperationOutcome& outcome) {
  return write_islem_yaniti(islem_yaniti(outcome));
}

Yanit make_envelope_reply(const OperationOutcome& outcome) {
  return make_reply(write_islem_yaniti(outcome));
}

} // namespace lumbex
