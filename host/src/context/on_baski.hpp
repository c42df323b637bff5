#pragma once
#include "json/error.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// The header rows of a label already printed at the top of one printer's paper, and the
// signature of the fixed header they belong to.
struct OnBasili {
  std::uint32_t satir = 0;
  std::string imza;

  bool operator==(const OnBasili&) const = default;
};

// Printer key to its pre-printed rows.
using OnBaskiKaydi = std::map<std::string, OnBasili>;

class SettingsStore;
namespace platform {
class FileSystem;
}

// The path of on_baski.json beside config.json in the settings folder, or none when the
// settings folder cannot be found.
std::optional<std::filesystem::path> on_baski_path(SettingsStore& settings);
// The same beside a given config.json.
std::filesystem::path on_baski_path_beside(const std::filesystem::path& config_path);

// Reads the file's JSON object: each member a printer key with "satir" (unsigned 32-bit) and
// "imza" (string), both required, a repeated one refused, other members skipped.
std::expected<OnBaskiKaydi, json::Error> parse_on_baski_file(std::string_view bytes);

// The compact JSON text of the map: {"key":{"satir":N,"imza":"..."},...}.
std::string serialize_on_baski(const OnBaskiKaydi& entries);

// The pre-print state of a process: the map, loaded from the file on first use (a file that
// cannot be read or parsed counts as empty) and written back whole at every change, each call
// under the state's own lock. Start-up makes the one state of the process and lends it to the
// print jobs.
class PrePrintState {
public:
  // Gives the file's path, or none (then nothing is read or written).
  using PathFinder = std::function<std::optional<std::filesystem::path>()>;

  // The file is read and rewritten through `files`.
  PrePrintState(PathFinder path, platform::FileSystem& files);

  // The header rows the job may skip: the stored count when the key is present and the
  // non-empty signature matches the stored one, else 0.
  std::uint32_t rows_already_printed(std::string_view key, std::string_view signature);

  // Stores the count and signature for the key and rewrites the file; a count of 0 removes the
  // key (and writes nothing when it was absent). Write failures are ignored.
  void update_on_baski(std::string_view key, std::uint32_t rows, std::string_view signature);

private:
  void load_once();

  PathFinder path_;
  platform::FileSystem& files_;
  std::mutex lock_;
  std::optional<OnBaskiKaydi> entries_;
};

} // namespace lumbex
