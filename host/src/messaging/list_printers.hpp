#pragma once
#include "ayarlar/records.hpp"
#include "messaging/yanit.hpp"

#include <expected>
#include <string>
#include <vector>

namespace lumbex {

// The list_printers reply made from the outcome of the Windows printer listing.
Yanit reply_from_printer_list(const std::expected<std::vector<YaziciBilgi>, std::string>& printers);

} // namespace lumbex
