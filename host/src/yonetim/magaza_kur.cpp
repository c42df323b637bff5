#include "yonetim/magaza_kur.hpp"

#include "context/host_context.hpp"
#include "yonetim/management_guards.hpp"
#include "yonetim/registration.hpp"
#include "yonetim/yonetim_durum.hpp"

namespace lumbex {

OperationOutcome handle_store_install(HostContext& ctx) {
  if (auto allowed = require_normal_management(ctx.command_line); !allowed) return std::unexpected(allowed.error());
  if (auto done = register_store_extensions(ctx.settings, ctx.files, ctx.registry); !done)
    return std::unexpected(done.error());
  return management_status(ctx.settings, ctx.files, ctx.registry);
}

asio::awaitable<Yanit> actions::magaza_kur(HostContext& ctx, const Mesaj&) {
  co_return make_envelope_reply(handle_store_install(ctx));
}

} // namespace lumbex
