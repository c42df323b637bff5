#include "surucu/powershell.hpp"

#include "json/reader.hpp"
#include "platform/env.hpp"
#include "platform/os_error.hpp"
#include "text/utf.hpp"

#include <cstdint>

namespace lumbex {
namespace {

constexpr std::string_view start_failed = "PowerShell başlatılamadı: ";
constexpr std::string_view timed_out = "Sürücü ayarı zaman aşımına uğradı.";
constexpr std::string_view failed_exit = "Yazıcı özellikleri okunamadı. Yazıcının bağlı olduğundan emin olun.";
constexpr std::string_view not_understood = "Yazıcı özellikleri anlaşılamadı.";
constexpr std::string_view bad_name = "Yazıcı adı geçersiz.";
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The code point starting at `at` of valid UTF-8 text, and its length in bytes.
std::pair<std::uint32_t, std::size_t> code_point_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])); };
  const std::uint32_t lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  if (lead < 0xE0) return {((lead & 0x1F) << 6) | (byte(at + 1) & 0x3F), 2};
  if (lead < 0xF0) return {((lead & 0x0F) << 12) | ((byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F), 3};
  return {((lead & 0x07) << 18) | ((byte(at + 1) & 0x3F) << 12) | ((byte(at + 2) & 0x3F) << 6) | (byte(at + 3) & 0x3F),
          4};
}

// White space by the Unicode White_Space property.
bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto [c, n] = code_point_at(text, begin);
    if (!is_white_space(c)) break;
    begin += n;
  }
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    const auto [c, n] = code_point_at(text, at);
    at += n;
    if (!is_white_space(c)) end = at;
  }
  return std::string(text.substr(begin, end - begin));
}

} // namespace

const std::string_view read_properties_script =
    "$ErrorActionPreference = 'Stop'; $ProgressPreference = 'SilentlyContinue'\n"
    "[Console]::OutputEncoding = [Text.Encoding]::UTF8\n"
    "$o = @{}\n"
    "Get-PrinterProperty -PrinterName $env:LUMBEX_YAZICI | Where-Object PropertyName -like 'Config:zj*' |\n"
    "  ForEach-Object { $o[$_.PropertyName] = [string]$_.Value }\n"
    "$o | ConvertTo-Json -Compress\n";

std::filesystem::path powershell_path() {
  const platform::EnvValue root = platform::read_env("SystemRoot");
  std::filesystem::path folder =
      root.state == platform::EnvValue::State::unset ? std::filesystem::path("C:\\Windows") : root.path;
  return folder / "System32" / "WindowsPowerShell" / "v1.0" / "powershell.exe";
}

std::string decode_powershell_output(std::string_view bytes) {
  std::string text = make_valid_utf8(bytes);
  std::string_view view = text;
  if (view.starts_with(byte_order_mark)) view.remove_prefix(byte_order_mark.size());
  return trim_white_space(view);
}

asio::awaitable<std::expected<std::string, std::string>> run_powershell(platform::ChildProcesses& children,
                                                                        platform::WaitClock& clock,
                                                                        std::string_view script,
                                                                        platform::EnvironmentPairs environment) {
  platform::ChildCommand command{
      powershell_path(),
      {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command", std::string(script)},
      std::move(environment),
      powershell_output_limit,
      0};
  const platform::ChildResult result = co_await children.run(command, clock, powershell_time_limit);
  if (!result) {
    if (result.error().kind == platform::ChildFailure::Kind::time_limit)
      co_return std::unexpected(std::string(timed_out));
    co_return std::unexpected(std::string(start_failed) + platform::os_error_text(result.error().os_error));
  }
  if (result->exit_code != 0) co_return std::unexpected(std::string(failed_exit));
  // A cut text would be read as something it is not.
  if (result->out_cut) co_return std::unexpected(std::string(not_understood));
  co_return decode_powershell_output(result->out);
}

std::expected<void, std::string> validate_printer_name(std::string_view name) {
  if (name.empty()) return std::unexpected(std::string(bad_name));
  const std::string text = make_valid_utf8(name);
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, n] = code_point_at(text, at);
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return std::unexpected(std::string(bad_name));
    at += n;
  }
  return {};
}

std::expected<DriverProperties, std::string> parse_driver_properties(std::string_view output) {
  if (output.empty()) return DriverProperties{};
  DriverProperties properties;
  const json::Status read = json::read_document(output, [&](json::Reader& r) -> json::Status {
    return r.read_map("a map", [&](std::string_view key, json::Reader& value) -> json::Status {
      auto text = value.read_string();
      if (!text) return std::unexpected(std::move(text).error());
      properties.insert_or_assign(std::string(key), std::move(*text));
      return {};
    });
  });
  if (!read) return std::unexpected(std::string(not_understood));
  return properties;
}

asio::awaitable<std::expected<DriverProperties, std::string>>
read_driver_properties(platform::ChildProcesses& children, platform::WaitClock& clock, std::string name) {
  if (auto valid = validate_printer_name(name); !valid) co_return std::unexpected(std::move(valid).error());
  platform::EnvironmentPairs environment;
  environment.emplace_back("LUMBEX_YAZICI", name);
  auto output = co_await run_powershell(children, clock, read_properties_script, std::move(environment));
  if (!output) co_return std::unexpected(std::move(output).error());
  co_return parse_driver_properties(*output);
}

} // namespace lumbex
