#pragma once
#include "ayarlar/records.hpp"
#include "context/host_context.hpp"

#include <expected>
#include <string>

namespace lumbex {

// The selected printer when it is a Windows printer whose driver options can be read, else
// the message why not (a virtual printer set, settings unreadable, none selected, not a
// Windows printer).
std::expected<YaziciBilgi, std::string> selected_windows_printer(const HostContext& ctx);

} // namespace lumbex
