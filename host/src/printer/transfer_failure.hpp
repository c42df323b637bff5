#pragma once
#include <expected>
#include <string>

namespace lumbex {

// How a transfer of finished bytes to a printer failed, in the target's own words (the virtual
// printer's, the spooler's or the Bluetooth stack's), before the print that sent them turns it
// into its reply. The step says how far the transfer came, and so whether bytes may have reached
// the printer: only a failure of the write step may have printed.
struct TransferFailure {
  enum class Step {
    // A Bluetooth LE printer without its device id: nothing was tried.
    device_id,
    // The connection was not made: nothing was sent.
    connect,
    // The connection was not made within the limit the print set on the whole connect: nothing
    // was sent.
    no_answer,
    // The transfer broke off once it had begun: bytes may have reached the printer.
    write,
  };
  Step step;
  // The target's own text; empty for device_id and no_answer.
  std::string message;

  bool operator==(const TransferFailure&) const = default;
};

// A transfer's outcome: on success the target's own report (the virtual printer's text; empty for
// the others), else its failure.
using Transfer = std::expected<std::string, TransferFailure>;

} // namespace lumbex
