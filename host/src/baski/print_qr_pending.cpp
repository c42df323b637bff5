#include "baski/print_qr.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

asio::awaitable<Yanit> print_qr(HostContext&, std::optional<std::string>) {
  co_return make_reply("ERROR: " + pending_service_text("print_qr"));
}

} // namespace lumbex
