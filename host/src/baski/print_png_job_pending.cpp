#include "baski/print_png_job.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

asio::awaitable<Yanit> print_png_job(HostContext&, std::optional<std::string>, const std::optional<SanalYazici>&) {
  co_return pending_print_reply("baski_png");
}

} // namespace lumbex
