#pragma once
#include "messaging/mesaj.hpp"
#include "messaging/request_services.hpp"
#include "messaging/yanit.hpp"
#include "context/sanal_yazici.hpp"

#include <asio/awaitable.hpp>

#include <optional>
#include <string_view>

namespace lumbex {

// Refusal texts of the outdated actions.
inline constexpr std::string_view eski_ayar_komutu_metni =
    "Eski ayar yazma komutu desteklenmiyor. Eklentiyi güncelleyin.";
inline constexpr std::string_view paketlenmemis_eklenti_metni =
    "Paketlenmemiş eklenti kurulumu kaldırıldı; eklentiyi mağazadan kurun ve Tarayıcılara Bağla kullanın.";

// Turns one request into exactly one reply. First stage (before any settings read): the
// management, printer-status and driver-setting actions and the refusal of outdated names,
// answered in the reply envelope. Then the settings gate. Second stage: the job-based print
// actions, then the virtual printer's handler or the printer paths, then the basic actions.
// The reply always carries the request's _messageId.
asio::awaitable<Yanit> handle_message(RequestServices& services, const Mesaj& request, std::string_view raw_request,
                                      const std::optional<SanalYazici>& sanal);

} // namespace lumbex
