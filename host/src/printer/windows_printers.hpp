#pragma once
#include "ayarlar/records.hpp"
#include "platform/spooler.hpp"
#include "printer/spooler_error.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumbex {

// A Windows printer's status word ("Ready", "Offline", "Busy", "Error: {}", "Status Code: {}")
// and the number of jobs waiting in its queue.
struct YaziciDurumu {
  std::string durum;
  std::uint32_t bekleyen_is = 0;
  bool operator==(const YaziciDurumu&) const = default;
};

// One listed printer with its waiting-job count.
using ListedPrinter = std::pair<YaziciBilgi, std::uint32_t>;

// Every local and connected printer of the spooler, in the spooler's order.
std::expected<std::vector<ListedPrinter>, SpoolerError> enumerate_printers(platform::Spooler& spooler);

// The same list without the counts.
std::expected<std::vector<YaziciBilgi>, SpoolerError> list_windows_printers(platform::Spooler& spooler);

// The status of the first printer named exactly `name` (case counts), none when there is none.
std::expected<std::optional<YaziciDurumu>, SpoolerError> find_printer_status(platform::Spooler& spooler,
                                                                             std::string_view name);

// Maps one PRINTER_INFO_2W entry at `entry` inside the spooler's `buffer`; every text pointer is
// checked to lie inside the buffer, be aligned and end before it.
std::expected<ListedPrinter, SpoolerError> printer_from_info(const std::byte* entry, std::span<const std::byte> buffer,
                                                             std::string_view default_name);

// The status word of a printer from its Status and Attributes.
std::string printer_status_word(std::uint32_t status, std::uint32_t attributes);

} // namespace lumbex
