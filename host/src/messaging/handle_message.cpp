#include "messaging/handle_message.hpp"

#include "messaging/custom_command.hpp"
#include "messaging/yanit_builders.hpp"

#include <utility>

namespace lumbex {
namespace {

// True when the request's action belongs to the stage.
bool runs_at(Stage stage, const Action* action) {
  return action != nullptr && action->stage == stage;
}

// The basic stage: the settings read for it and the debug line, then the basic action, else
// the custom reply commands.
asio::awaitable<Yanit> basic_stage(const Action* action, HostContext& ctx, const Mesaj& request) {
  const Ayarlar at_start = ctx.settings.load_or_default();
  if (at_start.debug_mode) ctx.diagnostics.write("🐛 Debug - Processing action: " + request.action + "\n");
  if (runs_at(Stage::basic, action)) co_return co_await action->handler(ctx, request);
  co_return reply_custom_command(ctx, at_start, request);
}

asio::awaitable<Yanit> run_stages(HostContext& ctx, std::span<const Action> actions,
                                  std::span<const VirtualAction> virtual_printer_actions, const Mesaj& request) {
  const Action* action = find_action(actions, request.action);
  if (runs_at(Stage::before_gate, action)) co_return co_await action->handler(ctx, request);
  if (auto gate = ctx.settings.check(); !gate) co_return make_reply("ERROR: " + gate.error());
  if (runs_at(Stage::print_job, action)) co_return co_await action->handler(ctx, request);
  if (ctx.sanal_yazici) {
    // What the virtual printer leaves goes on to the basic stage.
    if (const VirtualAction* own = find_action(virtual_printer_actions, request.action)) {
      if (auto reply = co_await own->handler(ctx, request)) co_return std::move(*reply);
    }
  } else if (runs_at(Stage::printer, action)) {
    co_return co_await action->handler(ctx, request);
  }
  co_return co_await basic_stage(action, ctx, request);
}

} // namespace

asio::awaitable<Yanit> handle_message(HostContext& ctx, std::span<const Action> actions,
                                      std::span<const VirtualAction> virtual_printer_actions, const Mesaj& request) {
  Yanit reply = co_await run_stages(ctx, actions, virtual_printer_actions, request);
  reply._messageId = request._messageId;
  co_return reply;
}

} // namespace lumbex
