/*
 * Forwards each read to the settings store's free functions; check keeps only the failure text of
 * read_current_settings and drops the settings read.
 */
#include "context/settings_reads.hpp"

#include "ayarlar/store.hpp"

namespace lumbex {

std::expected<void, std::string> StoreSettingsReads::check() {
  auto read = read_current_settings();
  if (!read) return std::unexpected(std::move(read).error());
  return {};
}

Ayarlar StoreSettingsReads::load_or_default() {
  return load_settings_or_default();
}

std::expected<std::filesystem::path, std::string> StoreSettingsReads::config_path() {
  return resolve_config_path();
}

} // namespace lumbex
