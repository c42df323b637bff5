#pragma once
#include "context/host_context.hpp"
#include "messaging/mesaj.hpp"
#include "messaging/yanit.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <span>
#include <string_view>

namespace lumbex {

// How a request is answered: the one description of the order, which the request handler
// (messaging/handle_message.cpp) follows, the table of actions (actions/action_table.cpp) is
// checked against, and the protocol page (docs/protocol.md) numbers alike for its readers. The
// request's action is looked up by its name, byte for byte, in the table of actions; then the
// first step that answers ends it:
//   1. Stage::before_gate: the action's handler, in every mode, before anything of the settings
//      is read (a handler that needs them reads them itself).
//   2. The settings gate: the settings are read; when that fails, every request still
//      unanswered, an unknown name included, is answered "ERROR: {}" with the settings' text.
//   3. Stage::print_job: the action's handler, in every mode.
//   4. With a virtual printer set: its own table (VirtualAction below), the virtual printer's
//      handler of the action when it has one. A request it has none for, or that its handler
//      leaves (config does, for data it does not answer), goes on to step 6.
//   5. Without a virtual printer: Stage::printer, the action's handler.
//   6. Stage::basic: the settings are loaded once more (the defaults when that fails), and with
//      their debug_mode set the line "🐛 Debug - Processing action: {}" goes to the diagnostics;
//      then the action's handler.
//   7. For a name that has no basic action: the enabled custom reply command of that name in
//      the settings of step 6 (messaging/custom_command.hpp), else "Unknown action: {}".
// The reply always carries the request's _messageId, whatever answered it.
enum class Stage {
  // Management, printer status, driver settings and the refusal of outdated names.
  before_gate,
  // The job-based prints.
  print_job,
  // The QR prints and the printer lists, on the selected printer and the system's printers. The
  // virtual printer answers every one of them itself.
  printer,
  // The basic actions.
  basic,
};

// Every action's handler: a coroutine that co_returns the reply to the request (it may co_await
// a socket, a timer or a child process on the way). The request handler puts the request's
// _messageId into the reply afterwards.
using ActionHandler = asio::awaitable<Yanit> (*)(HostContext& ctx, const Mesaj& request);

// One protocol action: its name, compared byte for byte, the stage that runs it and its handler.
struct Action {
  std::string_view name;
  Stage stage;
  ActionHandler handler;
};

// What the virtual printer answers itself, for the virtual printer of the context (the request
// handler runs it only when the context holds one): the reply, or none when it leaves the
// request to the basic stage.
using VirtualActionHandler = asio::awaitable<std::optional<Yanit>> (*)(HostContext& ctx, const Mesaj& request);

// One action that the virtual printer answers itself: the name of an action of the table of
// actions and the virtual printer's handler of it.
struct VirtualAction {
  std::string_view name;
  VirtualActionHandler handler;
};

// The action of that exact name in the table; none for a name no action has.
const Action* find_action(std::span<const Action> table, std::string_view name);
const VirtualAction* find_action(std::span<const VirtualAction> table, std::string_view name);

} // namespace lumbex
