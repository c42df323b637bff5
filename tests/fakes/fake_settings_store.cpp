#include "fakes/fake_settings_store.hpp"

namespace lumbex::testing {

Ayarlar FakeSettingsStore::next_settings() {
  if (script.empty()) return default_settings();
  Ayarlar next = script.front();
  if (script.size() > 1) script.pop_front();
  return next;
}

std::expected<std::filesystem::path, std::string> FakeSettingsStore::config_path() {
  ++path_reads;
  return path;
}

std::expected<AyarKilidi, std::string> FakeSettingsStore::lock(const std::filesystem::path&) {
  ++locks;
  if (lock_failure) return std::unexpected(*lock_failure);
  return AyarKilidi(platform::File());
}

std::expected<StoredSettings, std::string> FakeSettingsStore::read(const std::filesystem::path&, const AyarKilidi&) {
  ++reads;
  if (read_failure) return std::unexpected(*read_failure);
  return StoredSettings{next_settings(), revision};
}

std::expected<StoredSettings, std::string> FakeSettingsStore::read_current() {
  auto folder = config_path();
  if (!folder) return std::unexpected(folder.error());
  auto held = lock(*folder);
  if (!held) return std::unexpected(held.error());
  return read(*folder, *held);
}

std::expected<void, std::string> FakeSettingsStore::check() {
  ++checks;
  return gate;
}

Ayarlar FakeSettingsStore::load_or_default() {
  ++loads;
  return next_settings();
}

std::expected<void, std::string> FakeSettingsStore::save(const Ayarlar& ayarlar) {
  if (save_failure) return std::unexpected(*save_failure);
  saved.push_back(ayarlar);
  return {};
}

std::expected<StoredSettings, std::string> FakeSettingsStore::update(const std::filesystem::path&,
                                                                     const AyarDegisikligi& change) {
  updates.push_back(change);
  if (update_failure) return std::unexpected(*update_failure);
  return StoredSettings{next_settings(), revision};
}

std::expected<SqliteConnection, std::string> FakeSettingsStore::open_database(const std::filesystem::path&,
                                                                              const AyarKilidi&) {
  return std::unexpected(database_failure);
}

} // namespace lumbex::testing
