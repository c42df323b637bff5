#pragma once
#include "messaging/yanit.hpp"

#include <string>
#include <string_view>

namespace lumbex {

// The message of an action whose service this build does not have yet.
std::string pending_service_text(std::string_view action);

// The failure reply of a job-based print action whose service this build does not have yet:
// {"belirsiz":false,"hata":…,"kod":"BASKI_BASLAMADI","ok":false}.
Yanit pending_print_reply(std::string_view action);

} // namespace lumbex
