#include "context/host_context.hpp"
#include "yonetim/host_kur.hpp"

#include "yonetim/allowed_list.hpp"
#include "yonetim/management_guards.hpp"
#include "yonetim/registration.hpp"
#include "yonetim/yonetim_durum.hpp"
#include "json/reader.hpp"

namespace lumbex {

IslemSonucu handle_host_install(HostContext& ctx, std::optional<std::string> data) {
  if (auto allowed = require_normal_management(ctx.command_line); !allowed) return std::unexpected(allowed.error());
  if (!data) return std::unexpected(std::string("Kurulum verisi eksik"));
  auto request = json::parse_value(*data);
  if (!request) return std::unexpected(request.error().to_string());
  const auto text_member = [&](const char* key) -> const std::string* {
    if (!request->is_object()) return nullptr;
    const auto found = request->find(key);
    return found != request->end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
  };
  const std::string* id = text_member("eklenti_id");
  if (!id) return std::unexpected(std::string("Eklenti kimliği eksik"));
  const std::string* browser = text_member("tarayici");
  if (!browser) return std::unexpected(std::string("Tarayıcı eksik"));
  // The id is checked before anything is written; the list itself is made again by the registration.
  const std::vector<std::string> ids{*id};
  if (auto checked = allowed_list(*browser, nullptr, ids); !checked) return std::unexpected(checked.error());
  if (auto done = register_host(ctx.settings, ctx.files, ctx.registry, *browser, ids); !done)
    return std::unexpected(done.error());
  return management_status(ctx.settings, ctx.registry);
}

asio::awaitable<std::optional<Yanit>> actions::host_kur(HostContext& ctx, const Mesaj& request, const StageInput&) {
  co_return make_islem_reply(handle_host_install(ctx, request.data));
}

} // namespace lumbex
