#include "ayarlar/settings_io.hpp"

#include "ayarlar/settings_db.hpp"
#include "ayarlar/store.hpp"

#include "platform/sha256.hpp"

namespace lumbex {

std::expected<StoredSettings, std::string> read_settings(const std::filesystem::path& config_path,
                                                         const AyarKilidi& lock, platform::FileSystem& fs) {
  // The open's checks and the read of the stored bytes, in one statement with the guard.
  auto bytes_read = read_settings_bytes(config_path, lock, fs);
  if (!bytes_read) return std::unexpected(std::move(bytes_read).error());
  const std::string& bytes = *bytes_read;
  auto ayarlar = json::read_text(bytes, ayarlar_record);
  if (!ayarlar) return std::unexpected("SQLite ayar kaydı bozuk; dosya korundu.");
  if (auto valid = validate_settings(*ayarlar); !valid) return std::unexpected(valid.error());
  return StoredSettings{std::move(*ayarlar), platform::sha256_hex(bytes)};
}

std::expected<void, std::string> write_settings(const std::filesystem::path& config_path, const Ayarlar& ayarlar,
                                                const AyarKilidi& lock, platform::FileSystem& fs) {
  const std::string bytes = json::pretty_text(ayarlar_record, ayarlar);
  auto db = open_settings_db(config_path, lock, fs);
  if (!db) return std::unexpected(db.error());
  auto update = db->prepare("UPDATE ayarlar SET veri=?1 WHERE id=1");
  if (!update) return std::unexpected(update.error().message);
  if (auto bound = update->bind_blob(1, bytes); !bound) return std::unexpected(bound.error().message);
  if (auto done = update->execute(); !done) return std::unexpected(done.error().message);
  return {};
}

} // namespace lumbex
