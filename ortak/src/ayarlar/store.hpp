#pragma once
#include "ayarlar/lock.hpp"
#include "ayarlar/records.hpp"
#include "ayarlar/sqlite.hpp"
#include "json/value.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

// The settings store: the settings record as one JSON document in the single row of the
// SQLite file zizodu.db beside config.json, made once from the legacy config.json or from
// the defaults, guarded against a legacy file changed after that, read with its revision
// and written back. Every access runs under the settings lock (ayarlar/lock.hpp).

namespace lumbex {

// The settings as stored, with their revision: 64 lower-case hexadecimal digits of the
// SHA-256 of the stored bytes.
struct OkunanAyarlar {
  Ayarlar ayarlar;
  std::string revizyon;
};

// A revision-guarded partial change: the revision last read and the new whole values of
// top-level settings keys (an object; keys in ascending byte order).
struct AyarDegisikligi {
  std::string revizyon;
  json::Value alanlar;
};

// zizodu.db beside the given config.json path.
std::filesystem::path settings_db_path(const std::filesystem::path& config_path);

// Opens zizodu.db (busy time-out 5000 ms, extended result codes), creating it on first use
// from config.json or the defaults, after the schema check and the legacy-file guard.
std::expected<SqliteConnection, std::string> open_settings_db(const std::filesystem::path& config_path,
                                                              const AyarKilidi& lock);

// Reads and validates the stored settings with their revision.
std::expected<OkunanAyarlar, std::string> read_settings(const std::filesystem::path& config_path,
                                                        const AyarKilidi& lock);

// Stores the record in its pretty JSON form, unchecked (callers check).
std::expected<void, std::string> write_settings(const std::filesystem::path& config_path, const Ayarlar& ayarlar,
                                                const AyarKilidi& lock);

// read_settings under a lock of its own.
std::expected<OkunanAyarlar, std::string> read_settings_locked(const std::filesystem::path& config_path);

// The stored settings, or silently the defaults when anything fails.
Ayarlar load_settings_or_default();

// Replaces the whole stored record (no revision check) once the stored one still reads
// and the new one validates.
std::expected<void, std::string> save_settings(const Ayarlar& ayarlar);

// The first text of "PRAGMA quick_check" ("ok" for a sound database), or SQLite's error text.
std::expected<std::string, std::string> run_quick_check(SqliteConnection& connection);

// Reads a settings change from JSON text; the error is the reader's message and position.
std::expected<AyarDegisikligi, std::string> parse_ayar_degisikligi(std::string_view text);

// "Geçersiz ayar: {}" with the reader's message.
std::string invalid_setting_error(const json::Error& error);

// Applies a change under the settings lock: refuses a stale revision and keys outside the
// six changeable ones, replaces whole values, validates, stores, and returns the settings
// as now stored with their new revision.
std::expected<OkunanAyarlar, std::string> update_settings(const std::filesystem::path& config_path,
                                                          const AyarDegisikligi& degisiklik);

} // namespace lumbex
