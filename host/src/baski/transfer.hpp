#pragma once
#include <expected>
#include <string>

namespace lumbex {

// How a transfer to a print target failed, in the target's own words, before a road turns it
// into its reply: the Bluetooth printer's device id was missing, the connection was not made
// (nothing was sent), or the transfer broke off once it had begun (bytes may have printed).
struct TransferFailure {
  enum class Step { device_id, connect, write };
  Step step;
  // The target's own text: the virtual printer's, the spooler's or the Bluetooth stack's;
  // empty for a missing device id.
  std::string text;

  bool operator==(const TransferFailure&) const = default;
};

// A transfer's outcome: on success the target's own report (the virtual printer's text; empty
// for the others), else its failure.
using Transfer = std::expected<std::string, TransferFailure>;

} // namespace lumbex
