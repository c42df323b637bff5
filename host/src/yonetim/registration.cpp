#include "yonetim/registration.hpp"

#include "ayarlar/store.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"
#include "platform/atomic_file.hpp"
#include "platform/env.hpp"
#include "platform/process_info.hpp"
#include "platform/sha256.hpp"
#include "text/path_utf8.hpp"
#include "yonetim/allowed_list.hpp"
#include "yonetim/new_file.hpp"
#include "yonetim/registry_access.hpp"
#include "yonetim/same_path.hpp"
#include "yonetim/tarayici.hpp"

namespace lumbex {
namespace {

constexpr std::string_view host_path_not_unicode =
    "Host kopyasının yolu geçerli Unicode değil; tarayıcı kaydı yapılamadı.";
constexpr std::string_view manifest_path_not_unicode =
    "Manifest yolu geçerli Unicode değil; tarayıcı kaydı yapılamadı.";

// The LOCALAPPDATA folder, when it is set to an absolute path. The value is taken as the
// system gives it, also when it is not valid Unicode: the registration refuses such a host
// copy path itself, and the status reports it as not current.
std::expected<std::filesystem::path, std::string> local_app_data() {
  const auto value = platform::read_env("LOCALAPPDATA");
  if (value.state == platform::EnvValue::State::unset || value.path.empty())
    return std::unexpected("LOCALAPPDATA bulunamadı");
  // A relative folder would put the host copy below the current folder.
  if (!value.path.is_absolute()) return std::unexpected("LOCALAPPDATA bulunamadı");
  return value.path;
}

// True when a regular file (not a folder) is at the path.
bool regular_file_at(platform::FileSystem& files, const std::filesystem::path& path) {
  return files.metadata_readable(path) && !files.is_directory(path);
}

// The settings must read before anything is written; the lock is released right after the read.
std::expected<void, std::string> check_settings_readable(SettingsStore& settings) {
  auto config = settings.config_path();
  if (!config) return std::unexpected(config.error());
  auto lock = settings.lock(*config);
  if (!lock) return std::unexpected(lock.error());
  auto read = settings.read(*config, *lock);
  if (!read) return std::unexpected(read.error());
  return {};
}

} // namespace

std::string previous_registration_file(std::string_view browser) {
  return std::string(browser) + "-onceki-kayit.json";
}

std::string previous_manifest_file(std::string_view browser) {
  return std::string(browser) + "-onceki-manifest.json";
}

// The program copied at installation; a static build is a few megabytes.
constexpr std::size_t max_program_file_bytes = 256 * 1024 * 1024;

std::expected<HostCopy, std::string> read_host_copy(platform::FileSystem& files) {
  const auto program = platform::executable_path();
  if (!program) return std::unexpected("Program dosyasının yolu bulunamadı");
  auto bytes = files.read_regular_file(*program, max_program_file_bytes);
  if (!bytes) return std::unexpected(bytes.error().message());
  const std::string digest = platform::sha256_hex(*bytes);
  auto folder = local_app_data();
  if (!folder) return std::unexpected(folder.error());
  return HostCopy{*folder / "DovelVarnocZizodu" / "host" / digest / "host.exe", std::move(*bytes)};
}

std::expected<std::filesystem::path, std::string> install_path(platform::FileSystem& files) {
  auto copy = read_host_copy(files);
  if (!copy) return std::unexpected(copy.error());
  return std::move(copy->path);
}

std::expected<std::filesystem::path, std::string> manifest_dir(SettingsStore& settings) {
  auto config = settings.config_path();
  if (!config) return std::unexpected(config.error());
  return manifest_dir_beside(*config);
}

std::filesystem::path manifest_dir_beside(const std::filesystem::path& config_path) {
  return config_path.parent_path() / "NativeMessaging";
}

std::expected<std::string, std::string> read_named_file(platform::FileSystem& files, std::string_view path_text) {
  auto bytes = files.read_regular_file(path_from_utf8(path_text), max_named_file_bytes);
  if (!bytes) return std::unexpected(bytes.error().message());
  return std::move(*bytes);
}

std::expected<json::Value, std::string> read_previous_manifest(platform::FileSystem& files, std::string_view value) {
  auto bytes = read_named_file(files, value);
  if (!bytes) return std::unexpected("Önceki host manifesti okunamadı; kayıt korundu: " + bytes.error());
  auto parsed = json::parse_value(*bytes);
  if (!parsed) return std::unexpected("Önceki host manifesti bozuk; kayıt korundu: " + parsed.error().to_string());
  return std::move(*parsed);
}

std::expected<json::Value, std::string> build_manifest(std::string_view browser, std::string_view host_path,
                                                       const json::Value* previous,
                                                       const std::vector<std::string>& ids) {
  auto list = allowed_list(browser, previous, ids);
  if (!list) return std::unexpected(list.error());
  const auto found = find_browser(browser);
  if (!found) return std::unexpected(found.error());
  json::Value manifest = json::Value::object();
  manifest["name"] = native_host_name;
  manifest["description"] = "DOVEL Lumbex / Deroro";
  manifest["path"] = host_path;
  manifest["type"] = "stdio";
  manifest[std::string(found->allowed_key)] = *list;
  return manifest;
}

std::string manifest_text(const json::Value& manifest) {
  return json::write_pretty(manifest);
}

std::optional<std::string> keep_foreign_registration(const std::optional<std::string>& previous,
                                                     std::string_view manifest_path) {
  if (!previous || same_registration_path(*previous, manifest_path)) return std::nullopt;
  return previous;
}

namespace {

// Where a browser's manifest goes: the NativeMessaging folder, the manifest file in it and the
// text of that file's path, which the registry value holds.
struct ManifestPlace {
  std::filesystem::path folder;
  std::filesystem::path path;
  std::string path_text;
};

// What the browser's key named before this registration, and the manifest file it named.
struct PreviousRegistration {
  std::optional<std::string> value;
  std::optional<json::Value> manifest;
};

// The host copy of the running program, written unless a file is there already (an existing
// one is never compared nor replaced); the text by which the manifest names it. The program's
// bytes are read once: the same bytes name the copy's folder and fill it.
std::expected<std::string, std::string> install_host_copy(platform::FileSystem& files) {
  auto copy = read_host_copy(files);
  if (!copy) return std::unexpected(copy.error());
  // The manifest names the copy by this text, so it must name the same file again.
  auto host_path = path_to_strict_utf8(copy->path);
  if (!host_path) return std::unexpected(std::string(host_path_not_unicode));
  if (!regular_file_at(files, copy->path)) {
    if (auto made = files.create_directories(copy->path.parent_path()); !made)
      return std::unexpected(made.error().message());
    if (auto written = write_file_atomically(copy->path, copy->bytes, files); !written)
      return std::unexpected(written.error());
  }
  return std::move(*host_path);
}

// The manifest folder, made with its parents, and the browser's manifest path in it.
std::expected<ManifestPlace, std::string> make_manifest_place(SettingsStore& settings, platform::FileSystem& files,
                                                              std::string_view browser) {
  auto folder = manifest_dir(settings);
  if (!folder) return std::unexpected(folder.error());
  auto path = *folder / (std::string(browser) + ".json");
  auto path_text = path_to_strict_utf8(path);
  if (!path_text) return std::unexpected(std::string(manifest_path_not_unicode));
  if (auto made = files.create_directories(*folder); !made) return std::unexpected(made.error().message());
  return ManifestPlace{std::move(*folder), std::move(path), std::move(*path_text)};
}

// Whatever the key named before (a value that cannot be read counts as none), and the manifest
// it names, which must be readable JSON or the registration is kept as it is.
std::expected<PreviousRegistration, std::string> read_previous_registration(platform::FileSystem& files,
                                                                            platform::Registry& registry,
                                                                            const platform::RegistryKey& key) {
  PreviousRegistration previous;
  if (auto value = read_default_string(registry, key)) previous.value = std::move(*value);
  if (previous.value) {
    auto manifest = read_previous_manifest(files, *previous.value);
    if (!manifest) return std::unexpected(manifest.error());
    previous.manifest = std::move(*manifest);
  }
  return previous;
}

// Another program's registration is recorded once and never replaced. A regular file under the
// record's name is the record kept from before, whatever it holds (it is not read), and the
// registration goes on; anything else there (a link, a folder, a FIFO, a device) ends the
// registration here with the write's failure, before the manifests and the key change.
std::expected<void, std::string> record_foreign_registration(platform::FileSystem& files, const ManifestPlace& place,
                                                             std::string_view browser,
                                                             const std::optional<std::string>& previous_value) {
  auto kept = keep_foreign_registration(previous_value, place.path_text);
  if (!kept) return {};
  json::Value record = json::Value::object();
  record["manifest"] = *kept;
  return write_new_file(place.folder / previous_registration_file(browser), json::write_compact(record), files);
}

// A copy of our manifest as it was before this registration, when there is one.
std::expected<void, std::string> keep_previous_manifest(platform::FileSystem& files, const ManifestPlace& place,
                                                        std::string_view browser) {
  auto old = files.read_regular_file(place.path, max_named_file_bytes);
  if (!old) return {};
  return write_file_atomically(place.folder / previous_manifest_file(browser), *old, files);
}

// The key's default value names the new manifest.
std::expected<void, std::string> point_key_at_manifest(platform::Registry& registry, const platform::RegistryKey& key,
                                                       const ManifestPlace& place) {
  if (auto set = set_string_value(registry, key, "", place.path_text); !set)
    return std::unexpected(set.error().message());
  return {};
}

} // namespace

std::expected<void, std::string> register_host(SettingsStore& settings, platform::FileSystem& files,
                                               platform::Registry& registry, std::string_view browser,
                                               const std::vector<std::string>& ids) {
  auto key_path = native_host_key_path(browser);
  if (!key_path) return std::unexpected(key_path.error());
  const auto entry = find_browser(browser);
  if (auto readable = check_settings_readable(settings); !readable) return readable;
  auto host_path = install_host_copy(files);
  if (!host_path) return std::unexpected(host_path.error());
  auto place = make_manifest_place(settings, files, browser);
  if (!place) return std::unexpected(place.error());
  auto created = create_hkcu_key(registry, *key_path, entry->register_access);
  if (!created) return std::unexpected(created.error().message());
  auto previous = read_previous_registration(files, registry, created->key);
  if (!previous) return std::unexpected(previous.error());
  auto manifest = build_manifest(browser, *host_path, previous->manifest ? &*previous->manifest : nullptr, ids);
  if (!manifest) return std::unexpected(manifest.error());
  if (auto recorded = record_foreign_registration(files, *place, browser, previous->value); !recorded) return recorded;
  if (auto kept = keep_previous_manifest(files, *place, browser); !kept) return kept;
  if (auto written = write_file_atomically(place->path, manifest_text(*manifest), files); !written) return written;
  // The key is closed by its owner on every way out.
  return point_key_at_manifest(registry, created->key, *place);
}

std::expected<void, std::string> register_store_extensions(SettingsStore& settings, platform::FileSystem& files,
                                                           platform::Registry& registry) {
  if (platform::read_env("LUMBEX_CONFIG_DIR").state != platform::EnvValue::State::unset)
    return std::unexpected("Host kurulumu yalıtılmış geliştirme ayarlarıyla yapılamaz.");
  for (const auto& browser : all_browsers()) {
    auto ids = default_extension_ids(browser.name);
    if (!ids) return std::unexpected(ids.error());
    if (auto registered = register_host(settings, files, registry, browser.name, *ids); !registered) return registered;
  }
  return {};
}

} // namespace lumbex
