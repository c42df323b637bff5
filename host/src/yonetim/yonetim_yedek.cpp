#include "yonetim/yonetim_yedek.hpp"

#include "ayarlar/sqlite.hpp"
#include "ayarlar/store.hpp"
#include "json/reader.hpp"
#include "json/record.hpp"
#include "platform/file_system.hpp"
#include "text/path_utf8.hpp"
#include "yonetim/backup_target.hpp"
#include "yonetim/management_guards.hpp"

#include <algorithm>
#include <memory>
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
// The name of the copy in the private folder (on file systems without unnamed files) until it
// takes the target's name.
const std::filesystem::path copy_name = "yedek.db";
// How many fresh names the private folder may find taken before the backup gives up.
constexpr int private_folder_attempts = 100;

// SQLite's words for a database file it cannot open, as VACUUM INTO answers when its target
// cannot be made (a missing folder, no right to write there). The target is made here instead,
// so a failure to make it other than a taken name is told the same way.
std::string cannot_open_text(const std::string& target) {
  return "unable to open database: " + target;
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

// True when `name` in the target's folder would be one of the settings store's files: the
// folder is the settings folder itself (the same folder, however it was reached) and the name is
// one of the store's as the file system compares names. A settings folder that cannot be opened
// counts as that folder.
bool is_store_file(platform::FileSystem& fs, const platform::Folder& folder, const std::filesystem::path& name,
                   const std::filesystem::path& config_path) {
  auto settings_folder = fs.open_folder(config_path.has_parent_path() ? config_path.parent_path() : ".");
  if (settings_folder && settings_folder->identity() != folder.identity()) return false;
  return std::ranges::any_of(settings_store_files(config_path),
                             [&](const auto& file) { return fs.same_entry_name(file.filename(), name); });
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

// The folder made for the copy in the target's folder on a file system that cannot make a file
// without a name, and the copy's name in it: both are removed when this goes away, through the
// held folders. The copy itself is named from its open handle, so nothing put under its name
// in here is ever what takes the target's name.
class PrivateFolder {
public:
  PrivateFolder(platform::FileSystem& fs, const platform::Folder& parent, std::filesystem::path name,
                platform::Folder folder)
      : fs_(fs), parent_(parent), name_(std::move(name)), folder_(std::move(folder)) {}
  ~PrivateFolder() {
    if (holds_copy_) (void)fs_.remove_file_in(folder_, copy_name);
    (void)fs_.remove_private_folder(parent_, name_, folder_);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // The new file for the copy, open for reading and writing.
  std::expected<platform::File, platform::OsError> create_copy() {
    auto file = fs_.create_file_in(folder_, copy_name);
    if (file) holds_copy_ = true;
    return file;
  }

private:
  platform::FileSystem& fs_;
  const platform::Folder& parent_;
  std::filesystem::path name_;
  platform::Folder folder_;
  bool holds_copy_ = false;
};

// Makes the private folder under a fresh random name in `parent`.
std::expected<std::unique_ptr<PrivateFolder>, platform::OsError> make_private_folder(platform::FileSystem& fs,
                                                                                     const platform::Folder& parent) {
  platform::OsError last{};
  for (int attempt = 0; attempt < private_folder_attempts; ++attempt) {
    std::filesystem::path name = fs.random_temporary_name();
    auto made = fs.make_private_folder(parent, name);
    if (made) return std::make_unique<PrivateFolder>(fs, parent, std::move(name), std::move(*made));
    last = made.error();
    if (!last.already_exists()) break;
  }
  return std::unexpected(last);
}

// Where the copy is written until it takes the target's name: a file without a name in the
// target's folder, which leaves nothing behind however the process ends; on a file system that
// cannot make one, a file in a private folder made there, which a kill leaves behind. The
// file is held open from its creation to its naming, so the file checked is the file named.
struct CopyFile {
  std::unique_ptr<PrivateFolder> workspace;
  // Declared last: closed before the private folder goes.
  platform::File file;
};

std::expected<CopyFile, platform::OsError> create_copy_file(platform::FileSystem& fs, const platform::Folder& folder) {
  auto unnamed = fs.create_unnamed_file_in(folder);
  if (unnamed) return CopyFile{nullptr, std::move(*unnamed)};
  if (!unnamed.error().unsupported()) return std::unexpected(unnamed.error());
  auto workspace = make_private_folder(fs, folder);
  if (!workspace) return std::unexpected(workspace.error());
  auto file = (*workspace)->create_copy();
  if (!file) return std::unexpected(file.error());
  return CopyFile{std::move(*workspace), std::move(*file)};
}

} // namespace

OperationOutcome backup_settings_db(HostContext& ctx, std::optional<std::string> data) {
  // The marker alone decides; a backup of an isolated settings folder is allowed.
  if (!require_management_process(ctx.command_line))
    return std::unexpected("Yedek yalnız uygulamanın yönetim sürecinden alınır.");
  if (!data) return std::unexpected("Yedek hedefi eksik");
  auto target = read_backup_target(*data);
  if (!target) return std::unexpected(std::move(target).error());
  return backup_settings_to(ctx.settings, *target, ctx.files);
}

std::expected<std::string, std::string> read_backup_target(std::string_view data) {
  auto value = json::parse_value(data);
  if (!value) return std::unexpected(value.error().to_string());
  BackupRequest request = backup_request_record.read_lenient(*value);
  if (!request.hedef) return std::unexpected("Yedek yolu eksik");
  return std::move(*request.hedef);
}

OperationOutcome backup_settings_to(SettingsStore& settings, const std::string& target, platform::FileSystem& fs) {
  const auto syntax = platform::native_path_syntax();
  auto config_path = settings.config_path();
  if (!config_path) return std::unexpected(config_path.error());
  auto copy = copy_of_settings_db(settings, *config_path);
  if (!copy) return std::unexpected(copy.error());

  // From here on the settings lock is free: the target's side is worked on with the copy in
  // memory. A plain new file, and none of the settings store's own: a file made under one of
  // their names would stop every settings access, or be taken by SQLite as a journal.
  const auto config_in_current = absolute_in_current(*config_path, fs);
  if (!is_plain_absolute_path(target, syntax) ||
      names_any_of(target, texts_of(settings_store_files(config_in_current)), syntax))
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
  if (is_store_file(fs, *folder, name, config_in_current)) return std::unexpected(not_new_text);
  auto kind = fs.entry_kind_in(*folder, name);
  if (!kind || *kind != platform::EntryKind::missing) return std::unexpected(not_new_text);
  // The backup never touches anything beside the target, but whoever opens it with SQLite later
  // would take a journal, log or index found there as the backup's own (play it back into the
  // copy, or delete it): a name with such files beside it is not a new one.
  if (std::ranges::any_of(sqlite_side_files(name), [&](const auto& side) {
        auto side_kind = fs.entry_kind_in(*folder, side);
        return !side_kind || *side_kind != platform::EntryKind::missing;
      }))
    return std::unexpected(not_new_text);

  // The copy is made where no other process can reach it by a name, checked, and only then is
  // that very file given the target's name; whatever fails on the way, nothing of it stays.
  auto copy_file = create_copy_file(fs, *folder);
  if (!copy_file) return std::unexpected(cannot_open_text(target));
  if (auto written = write_and_check(fs, copy_file->file, *copy); !written) return std::unexpected(written.error());
  if (auto named = fs.name_open_file(copy_file->file, *folder, name); !named) {
    // Anything that took the name meanwhile stays as it is.
    if (named.error().already_exists()) return std::unexpected(not_new_text);
    return std::unexpected(cannot_open_text(target));
  }
  return json::Value::object({{"yedek_yolu", target}});
}

asio::awaitable<Yanit> actions::yonetim_yedek(HostContext& ctx, const Mesaj& request) {
  co_return make_envelope_reply(backup_settings_db(ctx, request.data));
}

} // namespace lumbex
