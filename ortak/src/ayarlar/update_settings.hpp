#pragma once
#include "ayarlar/ayar_degisikligi.hpp"
#include "ayarlar/settings_io.hpp"
#include "json/error.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace lumbex {

// "Geçersiz ayar: {}" with the reader's message.
std::string invalid_setting_error(const json::Error& error);

// Applies a change under the settings lock: refuses a stale revision and keys outside the
// six changeable ones, replaces whole values, validates, stores, and returns the settings
// as now stored with their new revision.
std::expected<StoredSettings, std::string> update_settings(const std::filesystem::path& config_path,
                                                           const AyarDegisikligi& change, platform::FileSystem& fs);

} // namespace lumbex
