#include "surucu/driver_state.hpp"

#include "json/record.hpp"

#include <algorithm>

namespace lumbex {
namespace {

// "zj" + an optional "+" + decimal digits + "mm", the number at most 255 (leading zeros allowed).
std::optional<std::uint8_t> parse_margin(std::string_view value) {
  if (!value.starts_with("zj") || !value.ends_with("mm") || value.size() < 4) return std::nullopt;
  std::string_view digits = value.substr(2, value.size() - 4);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  unsigned number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
    if (number > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(number);
}

const std::string* find(const DriverProperties& properties, std::string_view name) {
  const auto it = properties.find(std::string(name));
  return it == properties.end() ? nullptr : &it->second;
}

constexpr std::string_view no_cutting = "zjNoCutting";
constexpr std::string_view trailing_not_printed = "zjNotPrintTrailingMargin";

} // namespace

std::optional<SurucuAyari> parse_driver_state(const DriverProperties& properties) {
  const std::string* margin_text = find(properties, margin_property);
  if (margin_text == nullptr) return std::nullopt;
  const auto margin = parse_margin(*margin_text);
  if (!margin) return std::nullopt;
  const std::string* cutting = find(properties, cutting_property);
  if (cutting == nullptr) return std::nullopt;
  const std::string* trailing = find(properties, trailing_print_property);
  return SurucuAyari{*margin, *cutting != no_cutting, trailing == nullptr || *trailing == trailing_not_printed};
}

std::vector<std::pair<std::string, std::string>>
driver_property_changes(const SurucuAyari& current, const Istek& wanted, bool offers_trailing_print) {
  std::vector<std::pair<std::string, std::string>> changes;
  if (wanted.alt_bosluk_mm != current.alt_bosluk_mm)
    changes.emplace_back(margin_property, "zj" + std::to_string(wanted.alt_bosluk_mm) + "mm");
  if (wanted.kesme != current.kesme)
    changes.emplace_back(cutting_property, wanted.kesme ? "Option1" : std::string(no_cutting));
  if (offers_trailing_print && !current.kirp) changes.emplace_back(trailing_print_property, trailing_not_printed);
  return changes;
}

json::Value driver_settings_json(std::string_view printer, const std::optional<SurucuAyari>& state) {
  json::Value answer = json::Value::object();
  answer["yazici"] = std::string(printer);
  if (!state) {
    answer["destek"] = false;
    return answer;
  }
  answer["destek"] = true;
  answer["alt_bosluk_mm"] = static_cast<std::uint64_t>(state->alt_bosluk_mm);
  answer["kesme"] = state->kesme;
  answer["kirp"] = state->kirp;
  json::Value margins = json::Value::array();
  for (const auto m : allowed_margins)
    margins.push_back(static_cast<std::uint64_t>(m));
  answer["secenekler"] = std::move(margins);
  return answer;
}

namespace {

// Both fields required, unknown keys refused.
constexpr auto istek_record = json::record<Istek>("Istek", json::field("alt_bosluk_mm", &Istek::alt_bosluk_mm),
                                                  json::field("kesme", &Istek::kesme))
                                  .deny_unknown();

} // namespace

std::expected<Istek, std::string> parse_driver_request(std::string_view data) {
  auto read = json::read_text(data, istek_record);
  if (!read) return std::unexpected(read.error().to_string());
  return *read;
}

const std::string_view write_properties_script =
    "$ErrorActionPreference = 'Stop'; $ProgressPreference = 'SilentlyContinue'\n"
    "[Console]::OutputEncoding = [Text.Encoding]::UTF8\n"
    "try {\n"
    "  foreach ($s in ($env:LUMBEX_DEGERLER -split ';')) {\n"
    "    $ad, $deger = $s -split '=', 2\n"
    "    Set-PrinterProperty -PrinterName $env:LUMBEX_YAZICI -PropertyName $ad -Value $deger\n"
    "  }\n"
    "  'TAMAM'\n"
    "} catch {\n"
    "  $e = $_.Exception\n"
    "  if ($e.HResult -eq -2147024891 -or $_.CategoryInfo.Category -eq 'PermissionDenied' -or "
    "\"$($e.NativeErrorCode)\" -eq 'AccessDenied' -or $e -is [UnauthorizedAccessException]) { 'YETKI' } "
    "else { 'HATA ' + $e.Message }\n"
    "}\n";

std::string property_values_text(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::string text;
  for (const auto& [name, value] : changes) {
    if (!text.empty()) text += ';';
    text += name + "=" + value;
  }
  return text;
}

std::expected<void, std::string> interpret_write_output(std::string_view output) {
  if (output == "TAMAM") return {};
  if (output == "YETKI")
    return std::unexpected(std::string(
        "Bu yazıcının ayarlarını değiştirme yetkiniz yok. Yazıcıyı kuran hesapla veya bir yöneticiyle Yazıcı "
        "özellikleri → Aygıt Ayarları'ndan değiştirin."));
  std::string_view message = output;
  while (message.starts_with("HATA "))
    message.remove_prefix(5);
  return std::unexpected("Sürücü ayarı değiştirilemedi: " + std::string(message));
}

} // namespace lumbex
