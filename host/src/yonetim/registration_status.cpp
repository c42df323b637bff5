#include "yonetim/registration_status.hpp"

#include "json/reader.hpp"
#include "json/record.hpp"
#include "text/path_utf8.hpp"
#include "yonetim/registration.hpp"
#include "yonetim/registry_access.hpp"
#include "yonetim/same_path.hpp"

namespace lumbex {
namespace {

constexpr auto browser_registration_record = json::record<BrowserRegistration>(
    "BrowserRegistration", json::field("guncel", &BrowserRegistration::guncel),
    json::field("izinler", &BrowserRegistration::izinler), json::field("kayit", &BrowserRegistration::kayit));

constexpr auto kurulum_durumu_record = json::record<KurulumDurumu>(
    "KurulumDurumu", json::field("chrome", &KurulumDurumu::chrome, browser_registration_record),
    json::field("edge", &KurulumDurumu::edge, browser_registration_record),
    json::field("firefox", &KurulumDurumu::firefox, browser_registration_record),
    json::field("uyari", &KurulumDurumu::uyari).omit_none());

BrowserRegistration browser_status(platform::FileSystem& files, platform::Registry& registry, const Tarayici& browser,
                                   const std::filesystem::path& host_copy) {
  BrowserRegistration member;
  if (auto key_path = native_host_key_path(browser.name)) {
    if (auto key = open_hkcu_key(registry, *key_path, browser.read_access)) {
      if (auto text = read_default_string(registry, *key)) member.kayit = std::move(*text);
    }
  }
  if (!member.kayit) return member;

  auto bytes = read_named_file(files, *member.kayit);
  if (!bytes) return member;
  auto manifest = json::parse_value(*bytes);
  if (!manifest || !manifest->is_object()) return member;

  if (auto allowed = manifest->find(std::string(browser.allowed_key)); allowed != manifest->end())
    member.izinler = *allowed;
  if (auto path = manifest->find("path"); path != manifest->end() && path->is_string()) {
    // A host copy path that is not valid Unicode cannot be what a manifest's text names.
    const auto copy_text = path_to_strict_utf8(host_copy);
    const bool same = copy_text && same_registration_path(path->get_ref<const std::string&>(), *copy_text);
    member.guncel = same && files.metadata_readable(host_copy) && !files.is_directory(host_copy);
  }
  return member;
}

// The browser's member of the status.
BrowserRegistration KurulumDurumu::*member_of(const Tarayici& browser) {
  if (browser.name == "chrome") return &KurulumDurumu::chrome;
  if (browser.name == "edge") return &KurulumDurumu::edge;
  return &KurulumDurumu::firefox;
}

} // namespace

BrowserRegistration& registration_of(KurulumDurumu& status, const Tarayici& browser) {
  return status.*member_of(browser);
}

json::Value kurulum_durumu_value(const KurulumDurumu& status) {
  return json::value_of(kurulum_durumu_record, status);
}

std::expected<KurulumDurumu, std::string> registration_status(platform::FileSystem& files,
                                                              platform::Registry& registry) {
  auto host_copy = install_path(files);
  if (!host_copy) return std::unexpected(host_copy.error());
  KurulumDurumu status;
  for (const auto& browser : all_browsers())
    registration_of(status, browser) = browser_status(files, registry, browser, *host_copy);
  return status;
}

} // namespace lumbex
