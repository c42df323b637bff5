#include "baski/print_test_page.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

asio::awaitable<Yanit> print_test_page(HostContext&, std::optional<std::string>, const std::optional<SanalYazici>&) {
  co_return pending_print_reply("yetenek_testi");
}

} // namespace lumbex
