#pragma once
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The browsers the host registers with, and what each needs: the registry key of the native
// host, the access masks and view of that key, the manifest's allowed-list key and the
// default extension ids.

namespace lumbex {

// The native host's name in the manifests and registry keys.
inline constexpr std::string_view native_host_name = "com.vesmiro.lumbex";
// The extension ids of the store extensions, and the Firefox add-on's fixed Gecko id.
inline constexpr std::string_view second_store_id = "gobelinapmedkfjocaphinglembodkaf";
inline constexpr std::string_view third_store_id = "pindolecamgbhfakjonepdcilgahmbok";
inline constexpr std::string_view gecko_id = "{7c0b5e21-94ad-4f3e-8b6d-15a2e9c4f083}";

inline constexpr std::string_view unknown_browser_error = "Chrome, Edge veya Firefox seçin.";

// One supported browser ("chrome", "edge", "firefox").
struct Tarayici {
  std::string_view name;
  std::string_view vendor;           // the key part below Software
  std::uint32_t register_access = 0; // create the key (KEY_READ | KEY_WRITE with the view)
  std::uint32_t read_access = 0;     // open the key (KEY_READ with the view)
  std::uint32_t view = 0;            // KEY_WOW64_32KEY or KEY_WOW64_64KEY
  std::string_view allowed_key;      // allowed_origins or allowed_extensions
};

// The three browsers in the order they are always visited: chrome, edge, firefox.
const std::vector<Tarayici>& all_browsers();

// The browser of exactly this name (lower case, byte for byte), or "Chrome, Edge veya Firefox seçin.".
std::expected<Tarayici, std::string> find_browser(std::string_view name);

// "Software\{vendor}\NativeMessagingHosts\com.vesmiro.lumbex" of the browser.
std::expected<std::string, std::string> native_host_key_path(std::string_view browser);

// The extension ids registered by default: the second and third store ids for chrome and
// edge, the Gecko id for firefox.
std::expected<std::vector<std::string>, std::string> default_extension_ids(std::string_view browser);

} // namespace lumbex
