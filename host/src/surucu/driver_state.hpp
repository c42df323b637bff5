#pragma once
#include "json/value.hpp"
#include "surucu/powershell.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumbex {

// The label options of a printer driver as read from its properties: the trailing margin in
// millimetres, whether the paper is cut after a job, and whether the trailing margin is left
// unprinted.
struct SurucuAyari {
  std::uint8_t alt_bosluk_mm = 0;
  bool kesme = false;
  bool kirp = false;
  bool operator==(const SurucuAyari&) const = default;
};

// The request of surucu_ayari_yaz: the margin and the cut wanted.
struct Istek {
  std::uint8_t alt_bosluk_mm = 0;
  bool kesme = false;
  bool operator==(const Istek&) const = default;
};

// The margins a driver offers, ascending.
inline constexpr std::array<std::uint8_t, 15> allowed_margins{3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45};

inline constexpr std::string_view margin_property = "Config:zjTrailingMargin";
inline constexpr std::string_view cutting_property = "Config:zjPaperCutting";
inline constexpr std::string_view trailing_print_property = "Config:zjPrintTrailingMarginOrNot";

// The driver's options, or none when its properties are not the ones understood (no supported driver).
std::optional<SurucuAyari> parse_driver_state(const DriverProperties& properties);

// The property writes that turn the current options into the requested ones, in the order
// margin, cutting, trailing-margin printing; the last whenever the driver offers that property
// and still prints the margin.
std::vector<std::pair<std::string, std::string>>
driver_property_changes(const SurucuAyari& current, const Istek& wanted, bool offers_trailing_print);

// The answer of both driver actions: the options with the allowed margins, or support false.
json::Value driver_settings_json(std::string_view printer, const std::optional<SurucuAyari>& state);

// Reads the request from the action's data: an object of exactly its two keys or an array of
// the two values; the error is the reader's message with its position.
std::expected<Istek, std::string> parse_driver_request(std::string_view data);

// The script that sets the properties listed in LUMBEX_DEGERLER ("name=value" pairs joined by
// ";") on the printer named in LUMBEX_YAZICI; it prints TAMAM, YETKI or "HATA " and a message.
extern const std::string_view write_properties_script;

// The pairs as the script's LUMBEX_DEGERLER text.
std::string property_values_text(const std::vector<std::pair<std::string, std::string>>& changes);

// What the write script's output means: success for TAMAM, else the message for the user.
std::expected<void, std::string> interpret_write_output(std::string_view output);

} // namespace lumbex
