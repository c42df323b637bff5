#pragma once
#include "messaging/yanit.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace lumbex {

// "Echo: {data}", the data echoed ("No data provided" when absent).
Yanit reply_echo(std::optional<std::string> data);
// "Unix timestamp: {seconds}".
Yanit reply_time();
// A fixed sample text for the type named by the data ("default" when absent).
Yanit reply_test(std::optional<std::string> data);

// A path as UTF-8 text for messages; parts that are not well-formed become U+FFFD.
std::string path_display_text(const std::filesystem::path& path);

} // namespace lumbex
