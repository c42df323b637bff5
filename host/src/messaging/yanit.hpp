#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace lumbex {

// The system information that the basic actions system_info and working_directory report.
struct SistemBilgisi {
  std::string os;
  std::string arch;
  std::uint32_t process_id = 0;
  std::string user;
  std::string working_directory;
  std::string executable_path;

  bool operator==(const SistemBilgisi&) const = default;
};

// One reply to the browser. Written with its keys in this order, none left out.
struct Yanit {
  std::string result;
  std::uint64_t timestamp = 0;
  std::optional<std::string> echo;
  std::optional<SistemBilgisi> system;
  std::optional<std::string> _messageId;

  bool operator==(const Yanit&) const = default;
};

} // namespace lumbex
