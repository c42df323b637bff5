#include "yonetim/registration_status.hpp"

#include "platform/file.hpp"
#include "text/path_utf8.hpp"
#include "yonetim/registration.hpp"
#include "yonetim/registry_access.hpp"
#include "yonetim/same_path.hpp"
#include "yonetim/tarayici.hpp"
#include "json/reader.hpp"

#include <optional>

namespace lumbex {
namespace {

json::Value browser_status(platform::Registry& registry, const Tarayici& browser,
                           const std::filesystem::path& host_copy) {
  json::Value member = json::Value::object();
  member["guncel"] = false;
  member["izinler"] = nullptr;
  member["kayit"] = nullptr;

  std::optional<std::string> value;
  if (auto key_path = native_host_key_path(browser.name)) {
    if (auto key = open_hkcu_key(registry, *key_path, browser.read_access)) {
      if (auto text = read_default_string(registry, *key)) value = std::move(*text);
    }
  }
  if (!value) return member;
  member["kayit"] = *value;

  auto bytes = read_named_file(*value);
  if (!bytes) return member;
  auto manifest = json::parse_value(*bytes);
  if (!manifest || !manifest->is_object()) return member;

  if (auto allowed = manifest->find(std::string(browser.allowed_key)); allowed != manifest->end())
    member["izinler"] = *allowed;
  if (auto path = manifest->find("path"); path != manifest->end() && path->is_string()) {
    // A host copy path that is not valid Unicode cannot be what a manifest's text names.
    const auto copy_text = path_to_strict_utf8(host_copy);
    const bool same = copy_text && same_registration_path(path->get_ref<const std::string&>(), *copy_text);
    member["guncel"] = same && platform::metadata_readable(host_copy) && !platform::is_directory(host_copy);
  }
  return member;
}

} // namespace

std::expected<json::Value, std::string> registration_status(platform::Registry& registry) {
  auto host_copy = install_path();
  if (!host_copy) return std::unexpected(host_copy.error());
  json::Value status = json::Value::object();
  for (const auto& browser : all_browsers())
    status[std::string(browser.name)] = browser_status(registry, browser, *host_copy);
  return status;
}

} // namespace lumbex
