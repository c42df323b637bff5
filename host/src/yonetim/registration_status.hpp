#pragma once
#include "json/value.hpp"
#include "platform/file_system.hpp"
#include "platform/registry.hpp"
#include "yonetim/tarayici.hpp"

#include <expected>
#include <optional>
#include <string>

namespace lumbex {

// One browser's registration: where its registry key points (`kayit`, none when the key or its
// value cannot be read), what the manifest there admits under the browser's allowed-list key
// (`izinler`, any JSON value as found, null without a readable manifest object holding it) and
// whether that manifest names this very host copy, present as a regular file (`guncel`).
struct BrowserRegistration {
  bool guncel = false;
  json::Value izinler;
  std::optional<std::string> kayit;

  bool operator==(const BrowserRegistration&) const = default;
};

// KurulumDurumu: the registration of each browser; `uyari` only after a re-synchronisation that
// failed for some browser. Written with its keys in ascending order.
struct KurulumDurumu {
  BrowserRegistration chrome;
  BrowserRegistration edge;
  BrowserRegistration firefox;
  std::optional<std::string> uyari;

  bool operator==(const KurulumDurumu&) const = default;
};

// The member of one of the browsers of all_browsers().
BrowserRegistration& registration_of(KurulumDurumu& status, const Tarayici& browser);

// The status as a JSON value, the form it takes inside the management status.
json::Value kurulum_durumu_value(const KurulumDurumu& status);

// The registration of chrome, edge and firefox. Only reads: keys are opened, never created, and
// files are read and looked at through `files`. Fails only when the host copy path cannot be
// found; every problem of one browser shows in its member.
std::expected<KurulumDurumu, std::string> registration_status(platform::FileSystem& files,
                                                              platform::Registry& registry);

} // namespace lumbex
