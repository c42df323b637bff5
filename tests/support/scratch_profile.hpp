#pragma once
#include "ayarlar/settings_store.hpp"
#include "fakes/fake_registry.hpp"
#include "platform/file_system.hpp"
#include "platform/file.hpp"
#include "support/test_paths.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumbex::testing {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvOverride {
public:
  EnvOverride() = default;
  ~EnvOverride();
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;
  void set(const std::string& name, std::optional<std::string> value);
  // Sets the path's native value unchanged, also when it is not valid Unicode.
  void set_native(const std::string& name, const std::filesystem::path& value);

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);
// Writes the bytes to a file directly, making its folder (test set-up).
void write_file(const std::filesystem::path& path, const std::string& bytes);
// The names in a folder, sorted; empty when there is no folder.
std::vector<std::string> names_in(const std::filesystem::path& dir);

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
