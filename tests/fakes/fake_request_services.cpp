#include "fakes/fake_request_services.hpp"

namespace lumbex::testing {

Ayarlar FakeRequestServices::load_settings_or_default() {
  ++settings_loads;
  if (settings_script.empty()) return default_settings();
  Ayarlar next = settings_script.front();
  if (settings_script.size() > 1) settings_script.pop_front();
  return next;
}

Yanit FakeRequestServices::reply_list_printers() {
  calls.push_back({"reply_list_printers", std::nullopt, std::nullopt});
  return printers_reply;
}

std::expected<void, std::string> FakeRequestServices::read_settings_gate() {
  ++gate_reads;
  return gate;
}

Yanit FakeRequestServices::record(std::string service, std::optional<std::string> data, std::optional<bool> sanal_var) {
  calls.push_back({service, std::move(data), sanal_var});
  Yanit reply;
  reply.result = std::move(service);
  reply.timestamp = 1;
  reply._messageId = "set by the service";
  return reply;
}

IslemSonucu FakeRequestServices::record_operation(std::string service, std::optional<std::string> data,
                                                  std::optional<bool> sanal_var) {
  calls.push_back({service, std::move(data), sanal_var});
  return json::Value{{"service", service}};
}

IslemSonucu FakeRequestServices::host_kur(std::optional<std::string> data) {
  return record_operation("host_kur", std::move(data));
}
IslemSonucu FakeRequestServices::magaza_kur() {
  return record_operation("magaza_kur");
}
IslemSonucu FakeRequestServices::yonetim_durum() {
  return record_operation("yonetim_durum");
}
IslemSonucu FakeRequestServices::yonetim_yedek(std::optional<std::string> data) {
  return record_operation("yonetim_yedek", std::move(data));
}
IslemSonucu FakeRequestServices::kurulum_esitle() {
  return record_operation("kurulum_esitle");
}
asio::awaitable<IslemSonucu> FakeRequestServices::yonetim_kaydet(std::optional<std::string> data,
                                                                 const std::optional<SanalYazici>& sanal) {
  co_return record_operation("yonetim_kaydet", std::move(data), sanal.has_value());
}
IslemSonucu FakeRequestServices::yazici_durumu(bool sanal_var) {
  return record_operation("yazici_durumu", std::nullopt, sanal_var);
}
asio::awaitable<IslemSonucu> FakeRequestServices::surucu_ayari(bool sanal_var) {
  co_return record_operation("surucu_ayari", std::nullopt, sanal_var);
}
asio::awaitable<IslemSonucu> FakeRequestServices::surucu_ayari_yaz(std::optional<std::string> data, bool sanal_var) {
  co_return record_operation("surucu_ayari_yaz", std::move(data), sanal_var);
}
asio::awaitable<Yanit> FakeRequestServices::yetenek_testi(std::optional<std::string> data,
                                                          const std::optional<SanalYazici>& sanal) {
  co_return record("yetenek_testi", std::move(data), sanal.has_value());
}
asio::awaitable<Yanit> FakeRequestServices::baski_yerel(std::optional<std::string> data,
                                                        const std::optional<SanalYazici>& sanal) {
  co_return record("baski_yerel", std::move(data), sanal.has_value());
}
asio::awaitable<Yanit> FakeRequestServices::baski_png(std::optional<std::string> data,
                                                      const std::optional<SanalYazici>& sanal) {
  co_return record("baski_png", std::move(data), sanal.has_value());
}
asio::awaitable<std::optional<Yanit>> FakeRequestServices::virtual_action(const SanalYazici&, const Mesaj& request) {
  Yanit reply = record("virtual_action", request.data, true);
  if (!virtual_takes) co_return std::nullopt;
  co_return reply;
}
asio::awaitable<Yanit> FakeRequestServices::print_qr(std::optional<std::string> data) {
  co_return record("print_qr", std::move(data));
}
asio::awaitable<Yanit> FakeRequestServices::list_all_printers() {
  co_return record("list_all_printers");
}
asio::awaitable<Yanit> FakeRequestServices::print_layout_with_qr(std::optional<std::string> data) {
  co_return record("print_layout_with_qr", std::move(data));
}
asio::awaitable<Yanit> FakeRequestServices::list_bluetooth_printers() {
  co_return record("list_bluetooth_printers");
}
Yanit FakeRequestServices::basic_action(std::string_view raw_request) {
  return record("basic_action", std::string(raw_request));
}

} // namespace lumbex::testing
