#include "yonetim/kurulum_esitle.hpp"

#include "context/host_context.hpp"
#include "platform/env.hpp"
#include "yonetim/allowed_list.hpp"
#include "yonetim/management_guards.hpp"
#include "yonetim/registration.hpp"
#include "yonetim/registration_status.hpp"
#include "yonetim/tarayici.hpp"
#include "yonetim/yonetim_durum.hpp"

#include <algorithm>

namespace lumbex {
namespace {

// Whether every expected entry is some text entry of the registered list.
bool lists_all(const json::Value& registered, const std::vector<std::string>& expected) {
  if (!registered.is_array() || registered.empty()) return false;
  return std::ranges::all_of(expected, [&](const std::string& entry) {
    return std::ranges::any_of(registered, [&](const json::Value& v) { return v.is_string() && v == entry; });
  });
}

// Registers the browser again when its registration is stale or incomplete; the failure text.
std::expected<void, std::string> sync_browser(HostContext& ctx, const Tarayici& browser,
                                              const BrowserRegistration& registration) {
  auto ids = default_extension_ids(browser.name);
  if (!ids) return std::unexpected(ids.error());
  auto expected = allowed_list(browser.name, nullptr, *ids);
  if (!expected) return std::unexpected(expected.error());
  if (!registration.kayit) return {};
  if (registration.guncel && lists_all(registration.izinler, *expected)) return {};
  // The registered list, unchanged, must pass the checks a previous manifest gets.
  json::Value previous = json::Value::object();
  previous[std::string(browser.allowed_key)] = registration.izinler;
  if (auto checked = allowed_list(browser.name, &previous, {}); !checked) return std::unexpected(checked.error());
  return register_host(ctx.settings, ctx.files, ctx.registry, browser.name, *ids);
}

} // namespace

OperationOutcome sync_registrations(HostContext& ctx) {
  if (auto allowed = require_management_process(ctx.command_line); !allowed) return std::unexpected(allowed.error());
  if (platform::read_env("LUMBEX_CONFIG_DIR").state != platform::EnvValue::State::unset)
    return management_status(ctx.settings, ctx.files, ctx.registry);
  auto kurulum = registration_status(ctx.files, ctx.registry);
  if (!kurulum) return std::unexpected(kurulum.error());

  std::vector<std::string> failures;
  for (const auto& browser : all_browsers()) {
    if (auto done = sync_browser(ctx, browser, registration_of(*kurulum, browser)); !done)
      failures.push_back(std::string(browser.name) + ": " + done.error());
  }
  std::optional<std::string> warning;
  if (!failures.empty()) {
    warning = "Otomatik eşitleme tamamlanamadı; yazıcı ayarları korundu. Tarayıcılara Bağla / Onar: ";
    for (std::size_t i = 0; i < failures.size(); ++i)
      *warning += (i ? " · " : "") + failures[i];
  }
  return management_status(ctx.settings, ctx.files, ctx.registry, std::move(warning));
}

asio::awaitable<Yanit> actions::kurulum_esitle(HostContext& ctx, const Mesaj&) {
  co_return make_envelope_reply(sync_registrations(ctx));
}

} // namespace lumbex
