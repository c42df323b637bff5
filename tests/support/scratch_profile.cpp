#include "support/scratch_profile.hpp"

#include "platform/file_detail.hpp"
#include "text/path_utf8.hpp"

namespace lumbex::testing {

ScratchProfile::ScratchProfile() : appdata(dir.path() / "Roaming"), local(dir.path() / "Local") {
  std::filesystem::create_directories(appdata);
  std::filesystem::create_directories(local);
  env.set("APPDATA", path_to_utf8(appdata));
  env.set("LOCALAPPDATA", path_to_utf8(local));
  env.set("LUMBEX_CONFIG_DIR", std::nullopt);
}

std::string text_of(const std::filesystem::path& path) {
  return path_to_utf8(path);
}

std::string json_escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

RealRegistryLock::RealRegistryLock() {
  auto file =
      platform::detail::open_or_create_file(std::filesystem::temp_directory_path() / "lumbex-real-registry.lock");
  if (file && platform::detail::lock_whole_file(*file)) file_ = std::move(*file);
}

} // namespace lumbex::testing
