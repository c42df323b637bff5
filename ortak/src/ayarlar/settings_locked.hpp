#pragma once
#include "ayarlar/records.hpp"
#include "ayarlar/settings_io.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace lumbex {

// read_settings under a lock of its own.
std::expected<StoredSettings, std::string> read_settings_locked(const std::filesystem::path& config_path);

// The settings of the resolved settings folder (LUMBEX_CONFIG_DIR or %APPDATA%\LumbexZizodu),
// read under a lock of their own; the first failure's text.
std::expected<StoredSettings, std::string> read_current_settings();

// The stored settings, or silently the defaults when anything fails.
Ayarlar load_settings_or_default();

// Replaces the whole stored record (no revision check) once the stored one still reads
// and the new one validates.
std::expected<void, std::string> save_settings(const Ayarlar& ayarlar);

} // namespace lumbex
