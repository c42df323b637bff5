#pragma once
#include "ayarlar/settings_store.hpp"
#include "fakes/fake_registry.hpp"
#include "platform/file.hpp"
#include "platform/file_system.hpp"
#include "support/env_override.hpp"
#include "support/test_files.hpp"
#include "support/test_paths.hpp"

#include <filesystem>
#include <string>

namespace lumbex::testing {

// A scratch user profile: APPDATA and LOCALAPPDATA in a fresh folder, LUMBEX_CONFIG_DIR unset.
struct ScratchProfile {
  ScratchProfile();
  TempDir dir;
  EnvOverride env;
  std::filesystem::path appdata;
  std::filesystem::path local;
  // The settings store of the profile's settings folder, over the real file operations.
  platform::RealFileSystem files;
  FolderSettingsStore store{files};
  std::filesystem::path settings() const { return appdata / "LumbexZizodu"; }
  std::filesystem::path manifests() const { return settings() / "NativeMessaging"; }
};

// The text of a path as the program writes it.
std::string text_of(const std::filesystem::path& path);

// A JSON text as a registry value's escaped form inside a manifest ("\" doubled).
std::string json_escaped(const std::string& text);

// Holds, across processes, the right to change the keys of the build's real registry that the
// registration and the setup wizard use (tests of different executables run at the same time).
class RealRegistryLock {
public:
  RealRegistryLock();

private:
  platform::File file_;
};

} // namespace lumbex::testing
