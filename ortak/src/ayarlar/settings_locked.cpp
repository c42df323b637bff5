#include "ayarlar/settings_locked.hpp"

#include "ayarlar/store.hpp"

namespace lumbex {

std::expected<StoredSettings, std::string> read_settings_locked(const std::filesystem::path& config_path) {
  auto lock = lock_settings(config_path);
  if (!lock) return std::unexpected(lock.error());
  return read_settings(config_path, *lock);
}

std::expected<StoredSettings, std::string> read_current_settings() {
  auto config_path = resolve_config_path();
  if (!config_path) return std::unexpected(config_path.error());
  return read_settings_locked(*config_path);
}

Ayarlar load_settings_or_default() {
  auto read = read_current_settings();
  if (!read) return default_settings();
  return std::move(read->ayarlar);
}

std::expected<void, std::string> save_settings(const Ayarlar& ayarlar) {
  auto config_path = resolve_config_path();
  if (!config_path) return std::unexpected(config_path.error());
  auto lock = lock_settings(*config_path);
  if (!lock) return std::unexpected(lock.error());
  // The stored record must still read and validate before it is replaced.
  if (auto stored = read_settings(*config_path, *lock); !stored) return std::unexpected(stored.error());
  if (auto valid = validate_settings(ayarlar); !valid) return std::unexpected(valid.error());
  return write_settings(*config_path, ayarlar, *lock);
}

} // namespace lumbex
