#pragma once
#include "ayarlar/settings_store.hpp"
#include "json/value.hpp"
#include "platform/file_system.hpp"
#include "platform/registry.hpp"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Browser registration: the per-user host copy under the digest of the program's bytes, the
// manifest "{browser}.json" in the NativeMessaging folder of the settings folder, the browser's
// registry key naming that manifest, and the backups of what a previous registration held.

namespace lumbex {

// A file that a registry value names is read only when it is a regular file of at most this size.
inline constexpr std::size_t max_named_file_bytes = 1024 * 1024;

// The running program's bytes and the host copy path named by their digest.
struct HostCopy {
  std::filesystem::path path;
  std::string bytes;
};

// Reads the running program file once and names its copy:
// %LOCALAPPDATA%\DovelVarnocZizodu\host\<SHA-256 of the bytes>\host.exe. LOCALAPPDATA unset,
// empty or relative: "LOCALAPPDATA bulunamadı". A value that is not valid Unicode is taken as it
// is; register_host refuses the copy path it gives. The program file is read through `files`.
std::expected<HostCopy, std::string> read_host_copy(platform::FileSystem& files);

// The host copy path alone.
std::expected<std::filesystem::path, std::string> install_path(platform::FileSystem& files);

// The NativeMessaging folder of the settings folder (the settings folder is made on the way).
std::expected<std::filesystem::path, std::string> manifest_dir(SettingsStore& settings);
// The same beside a given config.json.
std::filesystem::path manifest_dir_beside(const std::filesystem::path& config_path);

// The whole file that a registry value names, read through `files` only when it is a regular
// file of at most max_named_file_bytes: a pipe, a device or a huge file is refused at once.
std::expected<std::string, std::string> read_named_file(platform::FileSystem& files, std::string_view path_text);

// The manifest that the previous registry value names, as any JSON value, or
// "Önceki host manifesti okunamadı; kayıt korundu: {}" / "Önceki host manifesti bozuk; kayıt korundu: {}".
std::expected<json::Value, std::string> read_previous_manifest(platform::FileSystem& files, std::string_view value);

// The manifest object: the allowed list under the browser's key, description, name, path, type.
std::expected<json::Value, std::string> build_manifest(std::string_view browser, std::string_view host_path,
                                                       const json::Value* previous,
                                                       const std::vector<std::string>& ids);

// The manifest's file text: pretty, keys in ascending order, no final line break.
std::string manifest_text(const json::Value& manifest);

// The previous registry value when it names another file than the manifest path.
std::optional<std::string> keep_foreign_registration(const std::optional<std::string>& previous,
                                                     std::string_view manifest_path);

// Registers the host copy as the browser's native host for the given extension ids. A host copy
// path that is not valid Unicode ends it with "Host kopyasının yolu geçerli Unicode değil; tarayıcı
// kaydı yapılamadı." before the copy is written, a manifest path that is not with "Manifest yolu
// geçerli Unicode değil; tarayıcı kaydı yapılamadı." before the manifest folder is made. The
// settings folder comes from `settings`, and the files are read and written through `files`.
std::expected<void, std::string> register_host(SettingsStore& settings, platform::FileSystem& files,
                                               platform::Registry& registry, std::string_view browser,
                                               const std::vector<std::string>& ids);

// Registers chrome, edge and firefox with their default ids; refused under LUMBEX_CONFIG_DIR.
std::expected<void, std::string> register_store_extensions(SettingsStore& settings, platform::FileSystem& files,
                                                           platform::Registry& registry);

// "{browser}-onceki-kayit.json" and "{browser}-onceki-manifest.json" beside the manifests.
std::string previous_registration_file(std::string_view browser);
std::string previous_manifest_file(std::string_view browser);

} // namespace lumbex
