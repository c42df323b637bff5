#include "yonetim/yonetim_yedek.hpp"

#include "ayarlar/sqlite.hpp"
#include "ayarlar/store.hpp"
#include "context/diagnostics.hpp"
#include "context/on_baski.hpp"
#include "json/reader.hpp"
#include "json/record.hpp"
#include "platform/file_system.hpp"
#include "text/path_utf8.hpp"
#include "yonetim/backup_target.hpp"
#include "yonetim/management_guards.hpp"
#include "yonetim/registration.hpp"

#include <algorithm>
#include <vector>

namespace lumbex {
namespace {

// A backup request: the path of the backup file to make; a member that is not a text counts as
// absent, and other members are ignored.
struct BackupRequest {
  std::optional<std::string> hedef;
};

constexpr auto backup_request_record =
    json::record<BackupRequest>("BackupRequest", json::field("hedef", &BackupRequest::hedef));

const std::string not_new_text = "Yedek yolu mutlak ve yeni olmalı.";
const std::string unverified_text = "Deroro yedeği doğrulanamadı.";
constexpr int busy_timeout_ms = 5000;
// The largest copy of the settings database that a backup holds in memory (its one record is
// a few kilobytes).
constexpr std::int64_t max_copy_bytes = 64 * 1024 * 1024;
const std::string too_large_text =
    "Ayarlar yedeklenemeyecek kadar büyük: veritabanı " + std::to_string(max_copy_bytes) + " bayttan büyük.";

// SQLite's words for a database file it cannot open, as VACUUM INTO answers when its target
// cannot be made (a missing folder, no right to write there). The target is made here instead,
// so a failure to make it other than a taken name is told the same way, followed by the
// operating system's own words for the step that failed.
std::string cannot_open_text(const std::string& target) {
  return "unable to open database: " + target;
}

std::string cannot_make_text(const std::string& target, const platform::OsError& error) {
  return cannot_open_text(target) + ": " + error.message();
}

// The answer of a backup made.
json::Value made_reply(const std::string& target) {
  return json::Value::object({{"yedek_yolu", target}});
}

// SQLite's words for a write of the copy that failed, as for any write of a database file; a
// write past the process's file-size limit found no room as a full disk does.
std::string write_failure_text(const platform::OsError& error) {
  return sqlite_write_failure_text(error.disk_full());
}

// The text of a failure of the in-memory copy: a database that does not fit in the bound has its
// own, anything else SQLite's.
std::string copy_failure_text(const SqliteError& error) {
  return error.full() ? too_large_text : error.message;
}

// The config path made absolute against the current folder, as the file system reads a
// relative one. When the current folder is unknown the path stays relative: the name check
// then finds nothing and the check of the target's folder still does.
std::filesystem::path absolute_in_current(const std::filesystem::path& path, platform::FileSystem& fs) {
  if (path.is_absolute()) return path;
  auto current = fs.current_directory();
  return current ? *current / path : path;
}

// The texts of the files that the name check compares with; a name with no Unicode text
// cannot be spelt by a target, which is always UTF-8.
std::vector<std::string> texts_of(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::string> out;
  for (const auto& path : paths) {
    if (auto text = path_to_strict_utf8(path)) out.push_back(std::move(*text));
  }
  return out;
}

// The copy of the settings database, in memory. Under the settings lock the database is only
// read: SQLite's backup calls copy it page for page into this process's memory, in one read
// transaction, so nothing outside the settings folder is opened, made or waited for while the
// lock is held. The lock is released with the connection; only then does VACUUM INTO write the
// copy from that image into a second database of this process's memory, whose bytes are the
// backup. A store larger than the bound fills either memory database and is told so.
std::expected<std::string, std::string> copy_of_settings_db(SettingsStore& settings,
                                                            const std::filesystem::path& config_path) {
  auto image = SqliteMemoryDatabase::create(max_copy_bytes);
  if (!image) return std::unexpected(image.error().message);
  auto copy = SqliteMemoryDatabase::create(max_copy_bytes);
  if (!copy) return std::unexpected(copy.error().message);
  {
    auto lock = settings.lock(config_path);
    if (!lock) return std::unexpected(lock.error());
    auto db = settings.open_database(config_path, *lock);
    if (!db) return std::unexpected(db.error());
    if (auto read = image->copy_from(*db); !read) return std::unexpected(copy_failure_text(read.error()));
  }
  // The second memory database's URI travels as a bound parameter, never as part of the SQL text.
  auto vacuum = image->connection().prepare("VACUUM INTO ?1");
  if (!vacuum) return std::unexpected(vacuum.error().message);
  if (auto bound = vacuum->bind_text(1, copy->uri()); !bound) return std::unexpected(bound.error().message);
  if (auto done = vacuum->execute(); !done) return std::unexpected(copy_failure_text(done.error()));
  auto bytes = copy->bytes();
  if (!bytes) return std::unexpected(bytes.error().message);
  return std::move(*bytes);
}

// The check of the copy as its file holds it: the bytes read back must be the copy, and SQLite's
// quick check of them, opened read-only in memory, must answer exactly "ok".
std::expected<void, std::string> check_copy(std::string_view read_back, std::string_view copy) {
  if (read_back != copy) return std::unexpected(unverified_text);
  auto opened = SqliteConnection::open_image(read_back);
  if (!opened) return std::unexpected(opened.error().message);
  if (auto timeout = opened->set_busy_timeout(busy_timeout_ms); !timeout)
    return std::unexpected(timeout.error().message);
  auto check = run_quick_check(*opened);
  if (!check) return std::unexpected(check.error());
  if (*check != "ok") return std::unexpected(unverified_text);
  return {};
}

// Every name the host keeps in the settings folder: the settings store's files, the pre-print
// state and the registration's folder. A backup made under one of them would stop every settings
// access, be taken by SQLite as a journal, or stand where the host reads or makes its own file.
std::vector<std::filesystem::path> host_files(const std::filesystem::path& config_path) {
  auto out = settings_store_files(config_path);
  out.push_back(on_baski_path_beside(config_path));
  out.push_back(manifest_dir_beside(config_path));
  return out;
}

// True when `name` in the target's folder would be one of the host's files: the folder is the
// settings folder itself (the same folder, however it was reached) and the name is one of the
// host's as the file system compares names. A settings folder that cannot be opened counts as
// that folder.
bool is_host_file(platform::FileSystem& fs, const platform::Folder& folder, const std::filesystem::path& name,
                  const std::filesystem::path& config_path) {
  auto settings_folder = fs.open_folder(config_path.has_parent_path() ? config_path.parent_path() : ".");
  if (settings_folder && settings_folder->identity() != folder.identity()) return false;
  return std::ranges::any_of(host_files(config_path),
                             [&](const auto& file) { return fs.same_entry_name(file.filename(), name); });
}

// True when nothing stands under a side file's name in the folder. A name longer than the file
// system can hold (a target name near the limit with "-journal" after it) cannot stand there.
bool side_file_absent(platform::FileSystem& fs, const platform::Folder& folder, const std::filesystem::path& side) {
  auto kind = fs.entry_kind_in(folder, side);
  if (!kind) return kind.error().name_too_long();
  return *kind == platform::EntryKind::missing;
}

// Writes the copy to the open file, flushes it to the disk and checks it as read back through
// the same handle.
std::expected<void, std::string> write_and_check(platform::FileSystem& fs, platform::File& file,
                                                 std::string_view copy) {
  std::string_view rest = copy;
  while (!rest.empty()) {
    auto written = fs.write_some(file, rest);
    if (!written) {
      if (written.error().interrupted()) continue;
      return std::unexpected(write_failure_text(written.error()));
    }
    if (*written == 0) return std::unexpected(write_failure_text(platform::OsError{}));
    rest.remove_prefix(*written);
  }
  if (auto flushed = fs.flush_file(file); !flushed) return std::unexpected(write_failure_text(flushed.error()));
  // One byte past the copy tells a file that grew since.
  auto read_back = fs.read_from_start(file, copy.size() + 1);
  if (!read_back) return std::unexpected(write_failure_text(read_back.error()));
  return check_copy(*read_back, copy);
}

// Removes what is left of a stand-in file when it goes: the file unless it was moved to the
// target's name, and its private folder where it has one. What cannot be removed stays, and a
// diagnostic line names it.
class StandInGuard {
public:
  StandInGuard(platform::FileSystem& fs, const platform::Folder& folder, platform::StandInFile& file,
               Diagnostics& diagnostics)
      : fs_(fs), folder_(folder), file_(file), diagnostics_(diagnostics) {}
  ~StandInGuard() {
    if (auto removed = fs_.remove_stand_in_file(file_, folder_); !removed)
      diagnostics_.write("⚠️ Yedeğin geçici dosyası kaldırılamadı: " +
                         path_to_utf8(folder_.path() / file_.name) + ": " + removed.error().message() + "\n");
  }
  StandInGuard(const StandInGuard&) = delete;
  StandInGuard& operator=(const StandInGuard&) = delete;

private:
  platform::FileSystem& fs_;
  const platform::Folder& folder_;
  platform::StandInFile& file_;
  Diagnostics& diagnostics_;
};

// The first way, on a volume with hard links: the copy is written into a file that no other
// process can reach by a name and that leaves nothing behind however the process ends (Linux: a
// file without a name; Windows: a stand-in deleted when its handle closes), checked, and that
// very file is linked to the target's name. True when done; false when this way cannot be taken
// here (no file without a name, a link refused for any other reason than a taken name): then
// nothing of it is left, and the copy, still in memory, goes the second way. A name taken
// meanwhile is not a new one, and what took it stays as it is.
std::expected<bool, std::string> back_up_by_link(platform::FileSystem& fs, const platform::Folder& folder,
                                                 const std::filesystem::path& name, std::string_view copy,
                                                 const std::string& target) {
  auto file = fs.create_unnamed_file_in(folder);
  if (!file) {
    if (file.error().unsupported()) return false;
    return std::unexpected(cannot_make_text(target, file.error()));
  }
  if (auto written = write_and_check(fs, *file, copy); !written) return std::unexpected(written.error());
  auto named = fs.name_open_file(*file, folder, name);
  if (named) return true;
  if (named.error().already_exists()) return std::unexpected(not_new_text);
  return false;
}

// The second way, on every volume that can rename a file: the copy is written under a stand-in
// name where nobody else can take that name from it (Windows: in the target's folder, held
// without sharing; elsewhere in a private folder made there), checked, and moved to the target's
// name without replacing anything. Whatever fails, the stand-in goes; a kill leaves it.
std::expected<void, std::string> back_up_by_move(platform::FileSystem& fs, const platform::Folder& folder,
                                                 const std::filesystem::path& name, std::string_view copy,
                                                 const std::string& target, Diagnostics& diagnostics) {
  auto file = fs.create_stand_in_file_in(folder);
  if (!file) return std::unexpected(cannot_make_text(target, file.error()));
  const StandInGuard guard(fs, folder, *file, diagnostics);
  if (auto written = write_and_check(fs, file->file, copy); !written) return std::unexpected(written.error());
  if (auto moved = fs.move_stand_in_file(*file, folder, name); !moved)
    return std::unexpected(moved.error().already_exists() ? not_new_text : cannot_make_text(target, moved.error()));
  return {};
}

} // namespace

OperationOutcome backup_settings_db(HostContext& ctx, std::optional<std::string> data) {
  // The marker alone decides; a backup of an isolated settings folder is allowed.
  if (!require_management_process(ctx.command_line))
    return std::unexpected("Yedek yalnız uygulamanın yönetim sürecinden alınır.");
  if (!data) return std::unexpected("Yedek hedefi eksik");
  auto target = read_backup_target(*data);
  if (!target) return std::unexpected(std::move(target).error());
  return backup_settings_to(ctx.settings, *target, ctx.files, ctx.diagnostics);
}

std::expected<std::string, std::string> read_backup_target(std::string_view data) {
  auto value = json::parse_value(data);
  if (!value) return std::unexpected(value.error().to_string());
  BackupRequest request = backup_request_record.read_lenient(*value);
  if (!request.hedef) return std::unexpected("Yedek yolu eksik");
  return std::move(*request.hedef);
}

OperationOutcome backup_settings_to(SettingsStore& settings, const std::string& target, platform::FileSystem& fs,
                                    Diagnostics& diagnostics) {
  const auto syntax = platform::native_path_syntax();
  auto config_path = settings.config_path();
  if (!config_path) return std::unexpected(config_path.error());
  auto copy = copy_of_settings_db(settings, *config_path);
  if (!copy) return std::unexpected(copy.error());

  // From here on the settings lock is free: the target's side is worked on with the copy in
  // memory. A plain new file, and none of the host's own in the settings folder.
  const auto config_in_current = absolute_in_current(*config_path, fs);
  if (!is_plain_absolute_path(target, syntax) || names_any_of(target, texts_of(host_files(config_in_current)), syntax))
    return std::unexpected(not_new_text);
  const auto path = backup_target_path(target);
  if (!path) return std::unexpected(not_new_text);
  const auto name = path->filename();
  if (name.empty() || name == "." || name == "..") return std::unexpected(not_new_text);

  // Every step below works in this folder as it was opened now, never through its name again.
  auto folder = fs.open_folder(path->parent_path());
  if (!folder) return std::unexpected(cannot_open_text(target));
  // What the name check cannot see (the settings folder reached through a link, another
  // spelling that the file system takes as the same name) is told by the folder's identity.
  if (is_host_file(fs, *folder, name, config_in_current)) return std::unexpected(not_new_text);
  auto kind = fs.entry_kind_in(*folder, name);
  if (!kind || *kind != platform::EntryKind::missing) return std::unexpected(not_new_text);
  // The backup never touches anything beside the target, but whoever opens it with SQLite later
  // would take a journal, log or index found there as the backup's own (play it back into the
  // copy, or delete it): a name with such files beside it is not a new one.
  if (!std::ranges::all_of(sqlite_side_files(name),
                           [&](const auto& side) { return side_file_absent(fs, *folder, side); }))
    return std::unexpected(not_new_text);

  // The copy is made where no other process can take it from us, checked, and only then given
  // the target's name, by a link where the volume has them, else by a move; whatever fails on
  // the way, nothing of it stays. A volume that cannot tell goes the second way, which works
  // on every one.
  auto links = fs.links_files_in(*folder);
  if (links && *links) {
    auto linked = back_up_by_link(fs, *folder, name, *copy, target);
    if (!linked) return std::unexpected(linked.error());
    if (*linked) return made_reply(target);
  }
  if (auto moved = back_up_by_move(fs, *folder, name, *copy, target, diagnostics); !moved)
    return std::unexpected(moved.error());
  return made_reply(target);
}

asio::awaitable<Yanit> actions::yonetim_yedek(HostContext& ctx, const Mesaj& request) {
  co_return make_envelope_reply(backup_settings_db(ctx, request.data));
}

} // namespace lumbex
