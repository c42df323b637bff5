#pragma once
#include "platform/spooler.hpp"
#include "printer/spooler_error.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>

namespace lumbex {

// Name of every document this program hands to the spooler.
inline constexpr char16_t spooler_document_name[] = u"Lumbex Deroro";

// Hands finished printer bytes to a Windows printer as one RAW spooler document, unchanged.
// Never retries; a document that was started is aborted when a later step fails.
std::expected<void, SpoolerError> print_raw(platform::Spooler& spooler, std::string_view printer_name,
                                            std::span<const std::uint8_t> bytes);

} // namespace lumbex
