#pragma once
#include "ayarlar/settings_store.hpp"
#include "context/diagnostics.hpp"
#include "messaging/action.hpp"
#include "messaging/islem_yaniti.hpp"
#include "platform/file_system.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace lumbex {

// yonetim_yedek: in the management process, copies zizodu.db into memory under the settings
// lock, then writes the copy to the new file named by `hedef` in `data` and proves it with
// quick_check; {"yedek_yolu": hedef} on success. The settings store and the file operations are
// the context's.
OperationOutcome backup_settings_db(HostContext& ctx, std::optional<std::string> data);

// The target of a backup request: `hedef` of the JSON object in `data` (other members are
// ignored), the JSON reader's text for `data` that is not JSON, or "Yedek yolu eksik" when
// there is no text `hedef` (also for anything but an object).
std::expected<std::string, std::string> read_backup_target(std::string_view data);

// The backup to a target already read from the request, past the management-process check.
// The settings lock is held only while SQLite's backup calls copy the database page for page
// into memory; after its release VACUUM INTO compacts that image into a second in-memory
// database, whose bytes are the copy (a store of more than 64 MiB is refused with a text of its
// own). Then, through the given file operations (tests act at each step), the target's folder
// is opened once and everything else is done relative to it: the copy is written to a file
// without a name made there, read back through the same handle and checked, and that open file
// is given the target's name by a link without replacing anything; where the volume has no links
// or refuses one, the copy is written under a stand-in that nobody else can reach, checked and
// moved to the name instead. SQLite never opens, makes or deletes a file outside the settings
// folder. A failure at any step leaves nothing of the backup's and touches nothing else; a
// failure to make or name the copy is told with the operating system's words. A kill leaves
// nothing either, but for the stand-in, as does a stand-in that cannot be removed, which a line
// on `diagnostics` then names.
OperationOutcome backup_settings_to(SettingsStore& settings, const std::string& target, platform::FileSystem& fs,
                                    Diagnostics& diagnostics);

namespace actions {
// yonetim_yedek: backup_settings_db with the request's data, in the reply envelope.
asio::awaitable<Yanit> yonetim_yedek(HostContext& ctx, const Mesaj& request);
} // namespace actions

} // namespace lumbex
