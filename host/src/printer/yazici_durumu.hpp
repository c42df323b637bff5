#pragma once
#include "context/host_context.hpp"
#include "messaging/action.hpp"
#include "messaging/islem_yaniti.hpp"

#include <string_view>

namespace lumbex {

// The answer's status word for a Windows printer's status word.
std::string_view printer_status_answer_word(std::string_view windows_status);

// yazici_durumu: the state of the selected printer as a JSON object, or a message. With a
// virtual printer set, a selected printer's state is unknown.
OperationOutcome handle_printer_status(HostContext& ctx);

namespace actions {
// yazici_durumu: handle_printer_status in the reply envelope.
asio::awaitable<Yanit> yazici_durumu(HostContext& ctx, const Mesaj& request);
} // namespace actions

} // namespace lumbex
