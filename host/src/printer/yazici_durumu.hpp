#pragma once
#include "context/host_context.hpp"
#include "messaging/islem_yaniti.hpp"

#include <string_view>

namespace lumbex {

// The answer's status word for a Windows printer's status word.
std::string_view printer_status_answer_word(std::string_view windows_status);

// yazici_durumu: the state of the selected printer as a JSON object, or a message.
IslemSonucu handle_printer_status(HostContext& ctx, bool sanal_var);

} // namespace lumbex
