#pragma once
#include "main/host_context.hpp"
#include "messaging/islem_yaniti.hpp"

namespace lumbex {

// yazici_durumu: the state of the selected printer as a JSON object, or a message.
IslemSonucu handle_printer_status(HostContext& ctx, bool sanal_var);

} // namespace lumbex
