#include "yonetim/yonetim_yedek.hpp"

#include "ayarlar/lock.hpp"
#include "ayarlar/store.hpp"
#include "yonetim/backup_target.hpp"
#include "yonetim/management_guards.hpp"
#include "json/reader.hpp"

#include <sqlite3.h>

namespace lumbex {

IslemSonucu backup_settings_db(std::optional<std::string> data) {
  // The marker alone decides; a backup of an isolated settings folder is allowed.
  if (!require_management_process()) return std::unexpected("Yedek yalnız uygulamanın yönetim sürecinden alınır.");
  if (!data) return std::unexpected("Yedek hedefi eksik");
  auto request = json::parse_value(*data);
  if (!request) return std::unexpected(request.error().to_string());
  if (!request->is_object() || !request->contains("hedef") || !(*request)["hedef"].is_string())
    return std::unexpected("Yedek yolu eksik");
  const std::string target = (*request)["hedef"].get<std::string>();

  auto config_path = resolve_config_path();
  if (!config_path) return std::unexpected(config_path.error());
  // Held across the copy and its check: no other process of ours touches the database meanwhile.
  auto lock = lock_settings(*config_path);
  if (!lock) return std::unexpected(lock.error());
  auto db = open_settings_db(*config_path, *lock);
  if (!db) return std::unexpected(db.error());

  if (!is_new_backup_target(target, platform::native_path_syntax()))
    return std::unexpected("Yedek yolu mutlak ve yeni olmalı.");

  // The target travels as a bound parameter, never as part of the SQL text.
  auto vacuum = db->prepare("VACUUM INTO ?1");
  if (!vacuum) return std::unexpected(vacuum.error().message);
  if (auto bound = vacuum->bind_text(1, target); !bound) return std::unexpected(bound.error().message);
  if (auto done = vacuum->execute(); !done) return std::unexpected(done.error().message);

  auto copy = SqliteConnection::open(target, SQLITE_OPEN_READONLY);
  if (!copy) return std::unexpected(copy.error().message);
  if (auto timeout = copy->set_busy_timeout(5000); !timeout) return std::unexpected(timeout.error().message);
  auto check = run_quick_check(*copy);
  if (!check) return std::unexpected(check.error());
  if (*check != "ok") return std::unexpected("Deroro yedeği doğrulanamadı.");
  return json::Value::object({{"yedek_yolu", target}});
}

asio::awaitable<std::optional<Yanit>> actions::yonetim_yedek(HostContext&, const Mesaj& request, const StageInput&) {
  co_return make_islem_reply(backup_settings_db(request.data));
}

} // namespace lumbex
