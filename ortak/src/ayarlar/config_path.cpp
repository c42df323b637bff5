#include "ayarlar/config_path.hpp"

#include "platform/env.hpp"
#include "text/path_utf8.hpp"

namespace lumbex {

std::expected<std::filesystem::path, std::string> resolve_config_path(platform::FileSystem& fs) {
  std::filesystem::path folder;
  // LUMBEX_CONFIG_DIR is taken raw and unchanged, even when it is not valid Unicode.
  if (auto dir = platform::read_env("LUMBEX_CONFIG_DIR"); dir.state != platform::EnvValue::State::unset) {
    folder = dir.path;
  } else {
    auto appdata = platform::read_env("APPDATA");
    if (appdata.state != platform::EnvValue::State::set)
      return std::unexpected("APPDATA environment variable bulunamadı");
    folder = path_from_utf8(appdata.value) / "LumbexZizodu";
  }
  if (auto made = fs.create_directories(folder); !made)
    return std::unexpected("Config dizini oluşturulamadı: " + made.error().message());
  return folder / "config.json";
}

} // namespace lumbex
