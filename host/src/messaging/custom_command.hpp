#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// The reply text of a custom command: every "{user_input}" replaced by the data (when there
// is data; the data is not scanned again), then every "{timestamp}" by the seconds.
std::string fill_response_template(std::string_view response_template, const std::optional<std::string>& data,
                                   std::uint64_t now);

} // namespace lumbex
