#include "ayarlar/lock.hpp"

namespace lumbex {

std::filesystem::path lock_file_path(const std::filesystem::path& config_path) {
  auto path = config_path;
  path.replace_extension("lock");
  return path;
}

std::expected<AyarKilidi, std::string> lock_settings(const std::filesystem::path& config_path,
                                                     platform::FileSystem& fs) {
  // A bare file name lies in the current folder; only a root or an empty path has no folder.
  if (!config_path.has_relative_path()) return std::unexpected("Ayar dizini yok");
  if (auto made = fs.create_directories(config_path.parent_path()); !made)
    return std::unexpected(made.error().message());
  auto file = fs.open_or_create_file(lock_file_path(config_path));
  if (!file) return std::unexpected(file.error().message());
  if (auto locked = fs.lock_whole_file(*file); !locked)
    return std::unexpected("Ayar kilidi alınamadı: " + locked.error().message());
  return AyarKilidi(std::move(*file));
}

} // namespace lumbex
