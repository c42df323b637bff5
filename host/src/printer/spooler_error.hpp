#pragma once
#include <cstdint>
#include <string>

namespace lumbex {

// A failure of the Windows printer calls: either the operating-system error code of the call
// that failed, or one of the printer code's own messages.
struct SpoolerError {
  enum class Kind { os, invalid_data, invalid_input, write_zero, other };
  Kind kind = Kind::os;
  std::uint32_t os_code = 0;
  std::string message;

  static SpoolerError os(std::uint32_t code) { return SpoolerError{Kind::os, code, {}}; }
  static SpoolerError of(Kind kind, std::string message) { return SpoolerError{kind, 0, std::move(message)}; }

  // "{system message} (os error {code})" for an OS error, else the message alone.
  std::string display() const;

  bool operator==(const SpoolerError&) const = default;
};

} // namespace lumbex
