#pragma once
#include "platform/child_process.hpp"
#include "platform/wait_clock.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace lumbex {

// The time limit of one PowerShell run.
inline constexpr std::chrono::seconds powershell_time_limit{30};

// How much of PowerShell's standard output is kept: a little more than the largest reply
// (1 MiB), so any output a reply could carry fits, with room for a byte-order mark and white
// space around it. Longer output is not read as a value. Standard error is never used, so
// none of it is kept.
inline constexpr std::size_t powershell_output_limit = (1 << 20) + (64 << 10);

// powershell.exe in System32\WindowsPowerShell\v1.0 under the folder named by SystemRoot, or
// under C:\Windows when that is not set.
std::filesystem::path powershell_path();

// What PowerShell wrote on standard output as text: invalid UTF-8 replaced by U+FFFD, one
// leading byte-order mark removed (Windows PowerShell writes one once its output encoding is
// UTF-8), white space trimmed at both ends.
std::string decode_powershell_output(std::string_view bytes);

// Runs a script in a hidden PowerShell with the environment pairs added, at most 30 seconds.
// Its decoded standard output when it ends with code 0, else a message; output longer than
// powershell_output_limit gets the message of output that cannot be understood.
asio::awaitable<std::expected<std::string, std::string>> run_powershell(platform::ChildProcesses& children,
                                                                        platform::WaitClock& clock,
                                                                        std::string_view script,
                                                                        platform::EnvironmentPairs environment);

// A printer driver's properties whose names begin with "Config:zj", by name.
using DriverProperties = std::map<std::string, std::string>;

// The script that prints the driver properties of the printer named in LUMBEX_YAZICI as one
// compact JSON object.
extern const std::string_view read_properties_script;

// Success, or "Yazıcı adı geçersiz." for an empty name or one holding a control character.
std::expected<void, std::string> validate_printer_name(std::string_view name);

// The read script's output as a property map: empty output gives an empty map; otherwise
// one JSON object of text values, else "Yazıcı özellikleri anlaşılamadı.".
std::expected<DriverProperties, std::string> parse_driver_properties(std::string_view output);

// The driver properties of the named printer, or a message.
asio::awaitable<std::expected<DriverProperties, std::string>>
read_driver_properties(platform::ChildProcesses& children, platform::WaitClock& clock, std::string name);

} // namespace lumbex
