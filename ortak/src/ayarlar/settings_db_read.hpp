#pragma once
#include "ayarlar/lock.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace lumbex {

// open_settings_db with all its checks, handing back the stored settings bytes (`veri`)
// instead of the connection; the connection is closed on return. Fails as the record's
// read does when the row is missing or its value is not a BLOB.
std::expected<std::string, std::string> read_settings_bytes(const std::filesystem::path& config_path,
                                                            const AyarKilidi& lock);

} // namespace lumbex
