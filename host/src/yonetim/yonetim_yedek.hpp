#pragma once
#include "messaging/islem_yaniti.hpp"

#include <optional>
#include <string>

namespace lumbex {

// yonetim_yedek: in the management process, copies zizodu.db with VACUUM INTO to the new file
// named by `hedef` in `data`, under the settings lock, and proves the copy with quick_check;
// {"yedek_yolu": hedef} on success.
IslemSonucu backup_settings_db(std::optional<std::string> data);

} // namespace lumbex
