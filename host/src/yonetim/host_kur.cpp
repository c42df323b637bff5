#include "yonetim/host_kur.hpp"

#include "context/host_context.hpp"
#include "json/reader.hpp"
#include "json/record.hpp"
#include "yonetim/allowed_list.hpp"
#include "yonetim/management_guards.hpp"
#include "yonetim/registration.hpp"
#include "yonetim/yonetim_durum.hpp"

namespace lumbex {
namespace {

constexpr auto host_install_request_record =
    json::record<HostInstallRequest>("HostInstallRequest", json::field("eklenti_id", &HostInstallRequest::eklenti_id),
                                     json::field("tarayici", &HostInstallRequest::tarayici));

} // namespace

OperationOutcome handle_host_install(HostContext& ctx, std::optional<std::string> data) {
  if (auto allowed = require_normal_management(ctx.command_line); !allowed) return std::unexpected(allowed.error());
  if (!data) return std::unexpected(std::string("Kurulum verisi eksik"));
  auto request = read_host_install_request(*data);
  if (!request) return std::unexpected(std::move(request).error());
  // The id is checked before anything is written; the list itself is made again by the registration.
  const std::vector<std::string> ids{*request->eklenti_id};
  const std::string& browser = *request->tarayici;
  if (auto checked = allowed_list(browser, nullptr, ids); !checked) return std::unexpected(checked.error());
  if (auto done = register_host(ctx.settings, ctx.files, ctx.registry, browser, ids); !done)
    return std::unexpected(done.error());
  return management_status(ctx.settings, ctx.files, ctx.registry);
}

std::expected<HostInstallRequest, std::string> read_host_install_request(std::string_view data) {
  auto value = json::parse_value(data);
  if (!value) return std::unexpected(value.error().to_string());
  HostInstallRequest request = host_install_request_record.read_lenient(*value);
  if (!request.eklenti_id) return std::unexpected(std::string("Eklenti kimliği eksik"));
  if (!request.tarayici) return std::unexpected(std::string("Tarayıcı eksik"));
  return request;
}

asio::awaitable<Yanit> actions::host_kur(HostContext& ctx, const Mesaj& request) {
  co_return make_envelope_reply(handle_host_install(ctx, request.data));
}

} // namespace lumbex
