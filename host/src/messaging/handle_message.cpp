#include "messaging/handle_message.hpp"

#include "messaging/yanit_builders.hpp"

#include <utility>

namespace lumbex {
namespace {

// The actions taken before the settings gate; none when the action is not one of them.
asio::awaitable<std::optional<Yanit>> first_stage(RequestServices& services, const Mesaj& request,
                                                  const std::optional<SanalYazici>& sanal) {
  const std::string& action = request.action;
  const bool sanal_var = sanal.has_value();
  std::optional<IslemSonucu> outcome;
  if (action == "host_kur")
    outcome = services.host_kur(request.data);
  else if (action == "magaza_kur")
    outcome = services.magaza_kur();
  else if (action == "yonetim_durum")
    outcome = services.yonetim_durum();
  else if (action == "yonetim_yedek")
    outcome = services.yonetim_yedek(request.data);
  else if (action == "kurulum_esitle")
    outcome = services.kurulum_esitle();
  else if (action == "yonetim_kaydet")
    outcome = co_await services.yonetim_kaydet(request.data, sanal);
  else if (action == "yazici_durumu")
    outcome = services.yazici_durumu(sanal_var);
  else if (action == "surucu_ayari")
    outcome = co_await services.surucu_ayari(sanal_var);
  else if (action == "surucu_ayari_yaz")
    outcome = co_await services.surucu_ayari_yaz(request.data, sanal_var);
  else if (action == "save_config" || action == "select_printer" || action == "select_printer_v2")
    outcome = std::unexpected(std::string(eski_ayar_komutu_metni));
  else if (action == "eklenti_hazirla" || action == "tarayici_hazirla")
    outcome = std::unexpected(std::string(paketlenmemis_eklenti_metni));
  if (!outcome) co_return std::nullopt;
  co_return make_islem_reply(*outcome);
}

// The actions left after the gate.
asio::awaitable<Yanit> second_stage(RequestServices& services, const Mesaj& request, std::string_view raw_request,
                                    const std::optional<SanalYazici>& sanal) {
  const std::string& action = request.action;
  if (action == "yetenek_testi") co_return co_await services.yetenek_testi(request.data, sanal);
  if (action == "baski_yerel") co_return co_await services.baski_yerel(request.data, sanal);
  if (action == "baski_png") co_return co_await services.baski_png(request.data, sanal);
  if (sanal) {
    if (auto reply = co_await services.virtual_action(*sanal, request)) co_return std::move(*reply);
    co_return services.basic_action(raw_request);
  }
  if (action == "print_qr") co_return co_await services.print_qr(request.data);
  if (action == "list_all_printers") co_return co_await services.list_all_printers();
  if (action == "print_layout_with_qr") co_return co_await services.print_layout_with_qr(request.data);
  if (action == "list_bluetooth_printers") co_return co_await services.list_bluetooth_printers();
  co_return services.basic_action(raw_request);
}

} // namespace

asio::awaitable<Yanit> handle_message(RequestServices& services, const Mesaj& request, std::string_view raw_request,
                                      const std::optional<SanalYazici>& sanal) {
  std::optional<Yanit> reply = co_await first_stage(services, request, sanal);
  if (!reply) {
    if (auto gate = services.read_settings_gate(); !gate) {
      reply = make_reply_from_string("ERROR: " + gate.error());
    } else {
      reply = co_await second_stage(services, request, raw_request, sanal);
    }
  }
  reply->_messageId = request._messageId;
  co_return std::move(*reply);
}

} // namespace lumbex
