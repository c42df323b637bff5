#include "messaging/outdated_actions.hpp"

#include "messaging/islem_yaniti.hpp"

namespace lumbex {

asio::awaitable<Yanit> actions::refuse_settings_write(HostContext&, const Mesaj&) {
  co_return make_envelope_reply(std::unexpected(std::string(settings_write_refusal_text)));
}

asio::awaitable<Yanit> actions::refuse_unpacked_extension(HostContext&, const Mesaj&) {
  co_return make_envelope_reply(std::unexpected(std::string(unpacked_extension_refusal_text)));
}

} // namespace lumbex
