#pragma once
#include "ayarlar/records.hpp"
#include "messaging/request_services.hpp"
#include "messaging/yanit.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbex {

// Answers every request no earlier stage takes, from its raw text: the fixed basic actions
// (ping, echo, time, test, config, system_info, list_printers, working_directory), the
// user's enabled custom reply commands, else "Unknown action: {}".
Yanit handle_basic_action(BasicServices& services, std::string_view raw_request);

Yanit reply_echo(std::optional<std::string> data);
Yanit reply_time();
Yanit reply_test(std::optional<std::string> data);

// The list_printers reply made from the outcome of the Windows printer listing.
Yanit reply_from_printer_list(const std::expected<std::vector<YaziciBilgi>, std::string>& printers);

// The reply text of a custom command: every "{user_input}" replaced by the data (when there
// is data; the data is not scanned again), then every "{timestamp}" by the seconds.
std::string fill_response_template(std::string_view response_template, const std::optional<std::string>& data,
                                   std::uint64_t now);

// A path as UTF-8 text for messages; parts that are not well-formed become U+FFFD.
std::string path_display_text(const std::filesystem::path& path);

} // namespace lumbex
