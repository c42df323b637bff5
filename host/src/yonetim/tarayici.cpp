/*
 * Holds the fixed table of supported browsers and derives from it each browser's native-host
 * registry path and default extension ids. Every lookup goes through find_browser, so an unknown
 * name yields the same error text everywhere.
 */
#include "yonetim/tarayici.hpp"

#include "platform/registry.hpp"

namespace lumbex {

const std::vector<Tarayici>& all_browsers() {
  using namespace platform;
  // Built once, on the first call. Chrome and edge use the 32-bit registry view and firefox the
  // 64-bit one; each gets read plus write for registering and read only for reading.
  static const std::vector<Tarayici> browsers = {
      {"chrome", "Google\\Chrome", key_read | key_write | key_wow64_32key, key_read | key_wow64_32key, key_wow64_32key,
       "allowed_origins"},
      {"edge", "Microsoft\\Edge", key_read | key_write | key_wow64_32key, key_read | key_wow64_32key, key_wow64_32key,
       "allowed_origins"},
      {"firefox", "Mozilla", key_read | key_write | key_wow64_64key, key_read | key_wow64_64key, key_wow64_64key,
       "allowed_extensions"},
  };
  return browsers;
}

std::expected<Tarayici, std::string> find_browser(std::string_view name) {
  for (const auto& browser : all_browsers())
    if (browser.name == name) return browser;
  return std::unexpected(std::string(unknown_browser_error));
}

std::expected<std::string, std::string> native_host_key_path(std::string_view browser) {
  auto found = find_browser(browser);
  if (!found) return std::unexpected(found.error());
  // For "edge" this gives Software\Microsoft\Edge\NativeMessagingHosts\com.vesmiro.lumbex.
  return "Software\\" + std::string(found->vendor) + "\\NativeMessagingHosts\\" + std::string(native_host_name);
}

std::expected<std::vector<std::string>, std::string> default_extension_ids(std::string_view browser) {
  auto found = find_browser(browser);
  if (!found) return std::unexpected(found.error());
  // Every other name that find_browser accepts gets the two store ids.
  if (found->name == "firefox") return std::vector<std::string>{std::string(gecko_id)};
  return std::vector<std::string>{std::string(second_store_id), std::string(third_store_id)};
}

} // namespace lumbex
