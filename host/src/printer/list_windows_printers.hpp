#pragma once
#include "ayarlar/records.hpp"
#include "context/host_context.hpp"

#include <expected>
#include <string>
#include <vector>

namespace lumbex {

// The local and connected Windows printers in the spooler's order, or the listing's error.
std::expected<std::vector<YaziciBilgi>, std::string> list_windows_printers(HostContext& ctx);

} // namespace lumbex
