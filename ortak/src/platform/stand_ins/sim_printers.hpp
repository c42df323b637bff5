#pragma once
// Shared by the Linux stand-ins of the spooler and GDI: the scripted printers of
// $LUMBEX_SIM_DIR/spooler.json and the output folder $LUMBEX_SIM_DIR/out/.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbex::platform::sim {

// Win32 error of a printer name the stand-in does not know (ERROR_INVALID_PRINTER_NAME).
inline constexpr std::uint32_t error_invalid_printer_name = 1801;

// One scripted printer.
struct SimPrinter {
  std::string name;
  std::string driver;
  std::optional<std::string> port;
  std::uint32_t status = 0;
  std::uint32_t attributes = 0;
  std::uint32_t jobs = 0;
  int dpi_x = 203;
  int dpi_y = 203;
  int horzres = 384;
  std::optional<std::uint32_t> accept_per_write; // WritePrinter takes at most this many bytes a call
  std::map<std::string, std::uint32_t> fail;     // call name -> Win32 error it fails with
};

// The whole scripted spooler.
struct SimSpoolerConfig {
  std::vector<SimPrinter> printers;
  std::optional<std::string> default_printer;
  std::map<std::string, std::uint32_t> fail; // machine-wide calls (EnumPrintersW, GetDefaultPrinterW)
};

// Reads spooler.json afresh; no folder, no file or a broken file give no printers.
SimSpoolerConfig load_spooler_config();

// The printer of that exact name, if scripted.
std::optional<SimPrinter> find_sim_printer(std::string_view name);

// $LUMBEX_SIM_DIR/out, created on demand; none without LUMBEX_SIM_DIR.
std::optional<std::filesystem::path> output_dir();

// Appends one line to out/calls.log.
void log_call(std::string_view line);

// The next free file stem "<prefix>-NNNN" in out/ (checked against "<stem>.json").
std::filesystem::path next_output_stem(std::string_view prefix);

// The stem with the suffix appended to its last name ("raw-0001" and ".json": "raw-0001.json"),
// without going through text, so a folder that is not UTF-8 stays as it is.
std::filesystem::path with_suffix(std::filesystem::path stem, std::string_view suffix);

// A NUL-terminated UTF-16 text of a call as UTF-8; NULL gives the empty text.
std::string from_wide(const char16_t* text);

// Writes bytes to a file, replacing it; failures are reported on standard error.
void write_output_file(const std::filesystem::path& path, std::string_view bytes);

} // namespace lumbex::platform::sim
