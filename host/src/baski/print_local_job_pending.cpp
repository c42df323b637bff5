#include "baski/print_local_job.hpp"

#include "messaging/pending_service.hpp"

namespace lumbex {

asio::awaitable<std::string> print_local_job(HostContext&, std::optional<std::string>,
                                             const std::optional<SanalYazici>&) {
  co_return pending_print_reply("baski_yerel").result;
}

} // namespace lumbex
