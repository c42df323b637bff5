#pragma once
#include "ayarlar/records.hpp"
#include "context/host_context.hpp"
#include "messaging/mesaj.hpp"
#include "messaging/yanit.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// The reply text of a custom command: every "{user_input}" replaced by the data (when there
// is data; the data is not scanned again), then every "{timestamp}" by the seconds.
std::string fill_response_template(std::string_view response_template, const std::optional<std::string>& data,
                                   std::uint64_t now);

// The basic stage's answer to a name that no action has: the first enabled custom command of
// that name in the settings read when the stage began is looked up again in settings read
// anew, whose template answers; "Unknown action: {}" when the start settings have none.
Yanit reply_custom_command(HostContext& ctx, const Ayarlar& at_start, const Mesaj& request);

} // namespace lumbex
