#include "virtual_printer/handle_virtual_action.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

asio::awaitable<std::optional<Yanit>> handle_virtual_action(HostContext&, const SanalYazici&, const Mesaj& request) {
  const std::string& action = request.action;
  const bool taken = (action == "config" && (!request.data || request.data == "show" || request.data == "reload")) ||
                     action == "print_qr" || action == "print_layout_with_qr" || action == "list_printers" ||
                     action == "list_all_printers" || action == "list_bluetooth_printers";
  if (!taken) co_return std::nullopt;
  co_return make_reply("ERROR: " + pending_service_text(action));
}

} // namespace lumbex
