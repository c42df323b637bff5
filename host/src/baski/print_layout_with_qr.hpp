#pragma once
#include "messaging/action.hpp"

namespace lumbex::actions {

// print_layout_with_qr: renders the two-QR label of the request's data and prints it. With a
// virtual printer set, the label read strictly and printed there with a feed and cut
// ("ERROR: {}" on a failure); else reads the settings itself and prints on the selected
// printer. Answers with a plain message text.
asio::awaitable<std::optional<Yanit>> print_layout_with_qr(HostContext& ctx, const Mesaj& request,
                                                           const StageInput& input);

} // namespace lumbex::actions
