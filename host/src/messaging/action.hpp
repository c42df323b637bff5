#pragma once
#include "context/host_context.hpp"
#include "messaging/mesaj.hpp"
#include "messaging/yanit.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <span>
#include <string_view>

namespace lumbex {

// The stages of the request handler, in the order it runs them. The table of actions
// (actions/action_table.cpp) gives every action one stage.
enum class Stage {
  // Before the settings gate, in every mode: management, printer status, driver settings and
  // the refusal of outdated names.
  before_gate,
  // After the gate, in every mode: the job-based prints.
  print_job,
  // With a virtual printer set, what it answers itself. What it leaves (every request when no
  // virtual printer is set) is a basic action, answered by the same handler at the basic stage.
  virtual_printer,
  // The QR prints and the printer lists, in every mode: on the virtual printer when one is set,
  // else on the selected printer and the system's printers.
  printer,
  // Last, once the settings were read for the basic actions and the debug line was written:
  // the basic actions; a name without an action is looked up among the custom reply commands.
  basic,
};

// What a stage hands its handlers beside the context and the request.
struct StageInput {
  // The stage that runs the handler (a virtual printer action runs at two).
  Stage stage;
};

// Every action's handler: the reply, or none when the action is left to the later stages
// (only a virtual printer action leaves one, to the basic stage). The request handler puts the
// request's _messageId into the reply afterwards.
using ActionHandler = asio::awaitable<std::optional<Yanit>> (*)(HostContext& ctx, const Mesaj& request,
                                                                const StageInput& input);

// One protocol action: its name, compared byte for byte, the stage that runs it and its handler.
struct Action {
  std::string_view name;
  Stage stage;
  ActionHandler handler;
};

// The action of that exact name in the table; none for a name no action has.
const Action* find_action(std::span<const Action> table, std::string_view name);

} // namespace lumbex
