#pragma once
#include "ayarlar/lock.hpp"
#include "ayarlar/sqlite.hpp"
#include "platform/file_system.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace lumbex {

// open_settings_db with all its checks, handing back the stored settings bytes (`veri`)
// instead of the connection; the connection is closed on return. Fails as the record's
// read does when the row is missing or its value is not a BLOB.
std::expected<std::string, std::string> read_settings_bytes(const std::filesystem::path& config_path,
                                                            const AyarKilidi& lock);

// open_settings_db whose first creation of the database goes through the given file
// operations, so that tests can make a step fail or act at the moment of the move.
std::expected<SqliteConnection, std::string> open_settings_db(const std::filesystem::path& config_path,
                                                              const AyarKilidi& lock, platform::FileSystem& fs);

} // namespace lumbex
