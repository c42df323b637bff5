#pragma once
#include "json/value.hpp"
#include "messaging/yanit.hpp"

#include <expected>
#include <optional>
#include <string>

namespace lumbex {

// The result of a management, printer-status or driver-setting operation: a JSON value on
// success, a message text on failure.
using OperationOutcome = std::expected<json::Value, std::string>;

// The reply envelope of the management, printer-status, driver-setting and job-based print
// replies, written compactly into `result`: {"ok":true,"veri":V} on success,
// {"hata":T,"ok":false} on failure, a print failure adding `belirsiz` and `kod`. Members that
// hold none are left out; keys in ascending order, as the description declares them.
struct IslemYaniti {
  std::optional<bool> belirsiz;
  std::optional<std::string> hata;
  std::optional<std::string> kod;
  bool ok = false;
  std::optional<json::Value> veri; // null is a value here: {"ok":true,"veri":null}
};

// The envelope of an operation's result.
IslemYaniti islem_yaniti(const OperationOutcome& outcome);

// The envelope as compact JSON; objects inside `veri` with their keys in ascending order.
std::string write_islem_yaniti(const IslemYaniti& envelope);
std::string write_islem_yaniti(const OperationOutcome& outcome);

// A reply carrying the envelope in `result`, stamped now, without echo or system.
Yanit make_envelope_reply(const OperationOutcome& outcome);

} // namespace lumbex
