#include "platform/stand_ins/sim_printers.hpp"

#include "platform/env.hpp"
#include "platform/file_detail.hpp"
#include "text/path_utf8.hpp"
#include "text/utf.hpp"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>

namespace lumbex::platform::sim {
namespace {

// The simulated spooler's printers and faults are described in one small JSON file.
constexpr std::size_t max_config_bytes = 1024 * 1024;

std::optional<std::filesystem::path> sim_dir() {
  const EnvValue value = read_env("LUMBEX_SIM_DIR");
  if (value.state == EnvValue::State::unset || value.path.empty()) return std::nullopt;
  return value.path;
}

std::map<std::string, std::uint32_t> read_faults(const nlohmann::json& object) {
  std::map<std::string, std::uint32_t> faults;
  if (!object.is_object()) return faults;
  for (const auto& [call, code] : object.items())
    faults[call] = code.get<std::uint32_t>();
  return faults;
}

SimPrinter read_printer(const nlohmann::json& entry) {
  SimPrinter printer;
  printer.name = entry.at("name").get<std::string>();
  printer.driver = entry.value("driver", std::string("Generic / Text Only"));
  if (entry.contains("port") && !entry.at("port").is_null()) printer.port = entry.at("port").get<std::string>();
  printer.status = entry.value("status", 0u);
  printer.attributes = entry.value("attributes", 0u);
  printer.jobs = entry.value("jobs", 0u);
  printer.dpi_x = entry.value("dpi_x", 203);
  printer.dpi_y = entry.value("dpi_y", 203);
  printer.horzres = entry.value("horzres", 384);
  if (entry.contains("accept_per_write")) printer.accept_per_write = entry.at("accept_per_write").get<std::uint32_t>();
  if (entry.contains("fail")) printer.fail = read_faults(entry.at("fail"));
  return printer;
}

} // namespace

SimSpoolerConfig load_spooler_config() {
  SimSpoolerConfig config;
  const auto dir = sim_dir();
  if (!dir) return config;
  const auto text = detail::read_regular_file(*dir / "spooler.json", max_config_bytes);
  if (!text) return config;
  try {
    const auto root = nlohmann::json::parse(*text);
    if (root.contains("default_printer") && !root.at("default_printer").is_null())
      config.default_printer = root.at("default_printer").get<std::string>();
    if (root.contains("fail")) config.fail = read_faults(root.at("fail"));
    if (root.contains("printers"))
      for (const auto& entry : root.at("printers"))
        config.printers.push_back(read_printer(entry));
  } catch (const std::exception& error) {
    std::cerr << "spooler.json unreadable: " << error.what() << "\n";
    return SimSpoolerConfig{};
  }
  return config;
}

std::optional<SimPrinter> find_sim_printer(std::string_view name) {
  for (auto& printer : load_spooler_config().printers)
    if (printer.name == name) return printer;
  return std::nullopt;
}

std::optional<std::filesystem::path> output_dir() {
  const auto dir = sim_dir();
  if (!dir) return std::nullopt;
  std::error_code ignored;
  std::filesystem::create_directories(*dir / "out", ignored);
  return *dir / "out";
}

void log_call(std::string_view line) {
  const auto dir = output_dir();
  if (!dir) return;
  std::ofstream out(*dir / "calls.log", std::ios::binary | std::ios::app);
  out << line << '\n';
}

std::filesystem::path next_output_stem(std::string_view prefix) {
  const auto dir = output_dir().value_or(std::filesystem::path("."));
  for (int n = 1;; ++n) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", n);
    const auto stem = dir / path_from_utf8(std::string(prefix) + "-" + number);
    std::error_code ignored;
    if (!std::filesystem::exists(with_suffix(stem, ".json"), ignored)) return stem;
  }
}

std::filesystem::path with_suffix(std::filesystem::path stem, std::string_view suffix) {
  stem += path_from_utf8(suffix);
  return stem;
}

std::string from_wide(const char16_t* text) {
  if (text == nullptr) return {};
  return utf16_to_utf8(std::u16string_view(text));
}

void write_output_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::cerr << "cannot write " << path_to_utf8(path) << "\n";
}

} // namespace lumbex::platform::sim
