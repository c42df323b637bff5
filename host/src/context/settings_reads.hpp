#pragma once
#include "ayarlar/records.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace lumbex {

// The settings reads that the request handler makes itself: its settings gate, and the reads
// of the basic actions and of the virtual printer's settings answer, which fall back to the
// defaults. Start-up lends the settings store itself; tests script the reads.
class SettingsReads {
public:
  virtual ~SettingsReads() = default;
  // The settings gate: success when the settings read under their lock, else the first
  // failure's text (settings folder, lock or database).
  virtual std::expected<void, std::string> check() = 0;
  // The stored settings, or silently the defaults when anything fails.
  virtual Ayarlar load_or_default() = 0;
  // The path of config.json in the settings folder, the folder made when missing.
  virtual std::expected<std::filesystem::path, std::string> config_path() = 0;
};

// The reads of the settings store (LUMBEX_CONFIG_DIR, else %APPDATA%\LumbexZizodu).
class StoreSettingsReads final : public SettingsReads {
public:
  std::expected<void, std::string> check() override;
  Ayarlar load_or_default() override;
  std::expected<std::filesystem::path, std::string> config_path() override;
};

} // namespace lumbex
