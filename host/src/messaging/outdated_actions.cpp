#include "messaging/outdated_actions.hpp"

#include "messaging/islem_yaniti.hpp"

namespace lumbex {

asio::awaitable<std::optional<Yanit>> actions::refuse_settings_write(HostContext&, const Mesaj&, const StageInput&) {
  co_return make_islem_reply(std::unexpected(std::string(eski_ayar_komutu_metni)));
}

asio::awaitable<std::optional<Yanit>> actions::refuse_unpacked_extension(HostContext&, const Mesaj&,
                                                                         const StageInput&) {
  co_return make_islem_reply(std::unexpected(std::string(paketlenmemis_eklenti_metni)));
}

} // namespace lumbex
