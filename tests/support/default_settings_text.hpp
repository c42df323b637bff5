#pragma once
#include <string>

namespace lumbex::testing {

// The default settings record in its pretty JSON form (two-space indentation, no final
// line break), written out by hand.
inline const std::string default_settings_pretty = R"({
  "debug_mode": false,
  "max_message_size": 1048576,
  "timeout_seconds": 30,
  "allowed_origins": [
    "chrome-extension://kapolimbenjofadigecphanblokimjep"
  ],
  "custom_commands": [
    {
      "name": "greeting",
      "description": "Selam komutu",
      "response_template": "Merhaba! Zamanım: {timestamp}",
      "enabled": true
    }
  ],
  "app_version": "1.0.0",
  "selected_printer": null,
  "printer_settings": {
    "paper_width_mm": 58,
    "dpi": 203,
    "print_speed": "normal",
    "darkness": 5
  },
  "bluetooth_settings": {
    "bilinen_cihaz_id": "ba6f514b-8156-096a-3d01-856a5c4e1a7f",
    "bilinen_cihaz_adi": "BTYaz",
    "hizli_baglan_timeout": 15,
    "baglan_deneme_sayisi": 3
  }
})";

// The same record as compact JSON (no blanks, keys in declaration order), written out by hand.
inline const std::string default_settings_compact =
    R"({"debug_mode":false,"max_message_size":1048576,"timeout_seconds":30,)"
    R"("allowed_origins":["chrome-extension://kapolimbenjofadigecphanblokimjep"],)"
    R"("custom_commands":[{"name":"greeting","description":"Selam komutu",)"
    R"("response_template":"Merhaba! Zamanım: {timestamp}","enabled":true}],)"
    R"("app_version":"1.0.0","selected_printer":null,)"
    R"("printer_settings":{"paper_width_mm":58,"dpi":203,"print_speed":"normal","darkness":5},)"
    R"("bluetooth_settings":{"bilinen_cihaz_id":"ba6f514b-8156-096a-3d01-856a5c4e1a7f",)"
    R"("bilinen_cihaz_adi":"BTYaz","hizli_baglan_timeout":15,"baglan_deneme_sayisi":3}})";

} // namespace lumbex::testing
