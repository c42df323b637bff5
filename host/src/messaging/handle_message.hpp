#pragma once
#include "context/host_context.hpp"
#include "messaging/action.hpp"
#include "messaging/mesaj.hpp"
#include "messaging/yanit.hpp"

#include <asio/awaitable.hpp>

#include <span>

namespace lumbex {

// Turns one request into exactly one reply, which carries the request's _messageId: runs the
// request's action from `actions` (the table of every action) and, with a virtual printer set,
// what the virtual printer answers itself from `virtual_printer_actions` (both in
// actions/action_table.cpp, which start-up hands in), in the order that `Stage`
// (messaging/action.hpp) describes.
asio::awaitable<Yanit> handle_message(HostContext& ctx, std::span<const Action> actions,
                                      std::span<const VirtualAction> virtual_printer_actions, const Mesaj& request);

} // namespace lumbex
