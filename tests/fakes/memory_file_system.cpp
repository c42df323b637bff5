#include "fakes/memory_file_system.hpp"

#include "platform/path_syntax.hpp"
#include "support/os_error_codes.hpp"
#include "text/path_utf8.hpp"

#include <algorithm>

namespace lumbex::testing {
namespace {

// A fixed code -1 for the operations this file system does not model. Unlike
// `unsupported_error()`, it is not the platform's own code.
platform::OsError unsupported() {
  return platform::OsError{-1};
}

} // namespace

// The current folder is not added to `folders`, so opening it fails until a test inserts it.
MemoryFileSystem::MemoryFileSystem()
    : current(path_from_utf8(platform::native_path_syntax() == platform::PathSyntax::windows ? "C:\\cwd" : "/cwd")) {}

platform::OsError MemoryFileSystem::not_found_error() {
  return code_where(&platform::OsError::not_found);
}

platform::OsError MemoryFileSystem::exists_error() {
  return code_where(&platform::OsError::already_exists);
}

platform::OsError MemoryFileSystem::unsupported_error() {
  return code_where(&platform::OsError::unsupported);
}

// The text is recorded and `observe` runs before the failure check, so a failing call still
// appears in `calls` and an observer can change the maps just before the step acts.
bool MemoryFileSystem::call(Step step, const std::string& text) {
  calls.push_back(text);
  if (observe) observe(text);
  return step == failing;
}

std::filesystem::path MemoryFileSystem::real(const std::filesystem::path& folder) const {
  auto alias = same_folder_as.find(folder);
  // Resolves only one alias hop: with `same_folder_as["/b"] = "/a"`, "/b/x" is kept under "/a/x".
  return alias == same_folder_as.end() ? folder : alias->second;
}

std::expected<std::filesystem::path, platform::OsError> MemoryFileSystem::current_directory() {
  return current;
}

std::string MemoryFileSystem::random_temporary_name() {
  // The counter never resets, so one instance hands out ".tmp1", ".tmp2" and so on, each distinct.
  return ".tmp" + std::to_string(++names_drawn_);
}

std::expected<platform::File, platform::OsError> MemoryFileSystem::create_new_file(const std::filesystem::path&, bool) {
  return std::unexpected(unsupported());
}

// Takes every byte in one call. Writing through `files[*open_file_]` inserts an empty entry if the
// named file was removed meanwhile.
std::expected<std::size_t, platform::OsError> MemoryFileSystem::write_some(platform::File&, std::string_view bytes) {
  if (call(Step::write, "write " + std::to_string(bytes.size()))) return std::unexpected(error);
  (open_file_ ? files[*open_file_] : unnamed_bytes_).append(bytes);
  return bytes.size();
}

std::expected<std::string, platform::OsError> MemoryFileSystem::read_from_start(platform::File&,
                                                                                std::size_t max_bytes) {
  if (call(Step::read, "read")) return std::unexpected(error);
  // A copy is read, so `on_read` changes only what this read returns. The cut comes after the
  // hook: 10 bytes with `max_bytes` 4 gives the first 4.
  std::string bytes = open_file_ ? files[*open_file_] : unnamed_bytes_;
  if (on_read) on_read(bytes);
  return bytes.substr(0, max_bytes);
}

std::expected<void, platform::OsError> MemoryFileSystem::flush_file(platform::File&) {
  if (call(Step::flush, "flush")) return std::unexpected(error);
  return {};
}

std::expected<void, platform::OsError> MemoryFileSystem::set_temporary_attribute(const std::filesystem::path&, bool) {
  return std::unexpected(unsupported());
}

std::expected<void, platform::OsError> MemoryFileSystem::rename_replacing(const std::filesystem::path&,
                                                                          const std::filesystem::path&) {
  return std::unexpected(unsupported());
}

std::expected<void, platform::OsError> MemoryFileSystem::move_without_replacing(const std::filesystem::path&,
                                                                                const std::filesystem::path&) {
  return std::unexpected(unsupported());
}

std::expected<void, platform::OsError> MemoryFileSystem::remove_file(const std::filesystem::path&) {
  return std::unexpected(unsupported());
}

std::expected<platform::EntryKind, platform::OsError> MemoryFileSystem::entry_kind(const std::filesystem::path&) {
  return std::unexpected(unsupported());
}

// The order of checks sets which error wins: failing step, then a folder (`not_regular`), then a
// missing name (`not_found`). The size check comes after `on_read`, so a hook can push the bytes
// over the limit; 5 bytes with a limit of 4 gives `too_large` carrying 4. The path is not resolved
// through `same_folder_as`.
std::expected<std::string, platform::BoundedReadError>
MemoryFileSystem::read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
  using Kind = platform::BoundedReadError::Kind;
  if (call(Step::read, "read_regular_file " + path_to_utf8(path)))
    return std::unexpected(platform::BoundedReadError{.os = error});
  if (folders.contains(path)) return std::unexpected(platform::BoundedReadError{.kind = Kind::not_regular});
  auto found = files.find(path);
  if (found == files.end()) return std::unexpected(platform::BoundedReadError{.os = not_found_error()});
  std::string bytes = found->second;
  if (on_read) on_read(bytes);
  if (bytes.size() > max_bytes)
    return std::unexpected(platform::BoundedReadError{.kind = Kind::too_large, .max_bytes = max_bytes});
  return bytes;
}

bool MemoryFileSystem::metadata_readable(const std::filesystem::path& path) {
  return exists(path);
}

bool MemoryFileSystem::is_directory(const std::filesystem::path& path) {
  return folders.contains(path);
}

platform::EntryKind MemoryFileSystem::followed_entry_kind(const std::filesystem::path& path) {
  if (folders.contains(path)) return platform::EntryKind::directory;
  if (files.contains(path)) return platform::EntryKind::regular_file;
  return platform::EntryKind::missing;
}

std::expected<void, platform::OsError> MemoryFileSystem::create_directories(const std::filesystem::path& path) {
  if (call(Step::make_folder, "create_directories " + path_to_utf8(path))) return std::unexpected(error);
  // Walks from the path up to the root, inserting each folder: "/cwd/a/b" inserts "/cwd/a/b",
  // "/cwd/a" and "/cwd", and stops at "/", which has no relative part. A file under any of these
  // names returns the exists error, and the deeper folders already inserted stay.
  for (auto folder = path; folder.has_relative_path(); folder = folder.parent_path()) {
    if (files.contains(folder)) return std::unexpected(exists_error());
    folders.insert(folder);
  }
  return {};
}

std::expected<platform::File, platform::OsError> MemoryFileSystem::open_or_create_file(const std::filesystem::path&) {
  return std::unexpected(unsupported());
}

std::expected<void, platform::OsError> MemoryFileSystem::lock_whole_file(platform::File&) {
  return std::unexpected(unsupported());
}

std::expected<platform::Folder, platform::OsError> MemoryFileSystem::open_folder(const std::filesystem::path& path) {
  if (call(Step::open_folder, "open_folder " + path_to_utf8(path))) return std::unexpected(error);
  const auto folder = real(path);
  if (!folders.contains(folder)) return std::unexpected(not_found_error());
  // `try_emplace` keeps the first number given to a real folder, so two names of one folder share
  // an identity. Numbers start at 1 in the order folders are first opened, because the size is
  // read before the insertion.
  auto [identity, made] = identities_.try_emplace(folder, identities_.size() + 1);
  (void)made;
  // The folder keeps the name it was asked by, not the resolved one, so each later call resolves
  // it again through `real`.
  return platform::Folder(path, platform::File(), platform::EntryIdentity{1, identity->second});
}

std::expected<platform::EntryKind, platform::OsError>
MemoryFileSystem::entry_kind_in(const platform::Folder& folder, const std::filesystem::path& name) {
  const auto path = real(folder.path()) / name;
  if (call(Step::entry_kind, "entry_kind " + path_to_utf8(path))) return std::unexpected(error);
  if (folders.contains(path)) return platform::EntryKind::directory;
  if (files.contains(path)) return platform::EntryKind::regular_file;
  return platform::EntryKind::missing;
}

// Answers the `links` field, which tests set to model a volume without hard links.
std::expected<bool, platform::OsError> MemoryFileSystem::links_files_in(const platform::Folder& folder) {
  if (call(Step::links, "links " + path_to_utf8(real(folder.path())))) return std::unexpected(error);
  return links;
}

std::expected<platform::File, platform::OsError>
MemoryFileSystem::create_unnamed_file_in(const platform::Folder& folder) {
  if (call(Step::create_unnamed, "create_unnamed " + path_to_utf8(real(folder.path())))) return std::unexpected(error);
  // Clearing `open_file_` sends the following writes and reads to the separate unnamed bytes until
  // the file is named.
  open_file_.reset();
  unnamed_bytes_.clear();
  return platform::File();
}

std::expected<void, platform::OsError> MemoryFileSystem::name_open_file(platform::File&, const platform::Folder& folder,
                                                                        const std::filesystem::path& name) {
  const auto target = real(folder.path()) / name;
  if (call(Step::name_file, "name " + path_to_utf8(target))) return std::unexpected(error);
  // Never replaces: a taken target returns the exists error. The bytes are copied, so later writes
  // to an unnamed file do not reach the named copy.
  if (exists(target)) return std::unexpected(exists_error());
  // A link to the open file: a named one keeps its name too.
  files[target] = open_file_ ? files[*open_file_] : unnamed_bytes_;
  return {};
}

std::expected<platform::StandInFile, platform::OsError>
MemoryFileSystem::create_stand_in_file_in(const platform::Folder& folder) {
  // `with_fresh_name` supplies the candidate names. Each count of `taken_names` makes one
  // candidate report the exists error before it is even looked up.
  return platform::with_fresh_name(
      *this, [&](const std::string& name) -> std::expected<platform::StandInFile, platform::OsError> {
        const auto path = real(folder.path()) / name;
        if (call(Step::create_stand_in, "create_stand_in " + path_to_utf8(path))) return std::unexpected(error);
        if (taken_names > 0) {
          --taken_names;
          return std::unexpected(exists_error());
        }
        if (exists(path)) return std::unexpected(exists_error());
        // Creates the empty entry and makes it the target of the following writes.
        files[path];
        open_file_ = path;
        return platform::StandInFile{.file = platform::File(), .name = name};
      });
}

std::expected<void, platform::OsError> MemoryFileSystem::move_stand_in_file(platform::StandInFile& file,
                                                                            const platform::Folder& folder,
                                                                            const std::filesystem::path& name) {
  const auto target = real(folder.path()) / name;
  if (call(Step::move_stand_in, "move " + path_to_utf8(target))) return std::unexpected(error);
  // Refuses a taken target. Moves the map node itself, so the bytes move without a copy, and
  // repoints `open_file_` and marks the file moved for the removal that follows.
  if (exists(target)) return std::unexpected(exists_error());
  auto stand_in = files.extract(real(folder.path()) / file.name);
  if (!stand_in) return std::unexpected(not_found_error());
  stand_in.key() = target;
  files.insert(std::move(stand_in));
  open_file_ = target;
  file.moved = true;
  return {};
}

std::expected<void, platform::OsError> MemoryFileSystem::remove_stand_in_file(platform::StandInFile& file,
                                                                              const platform::Folder& folder) {
  const auto path = real(folder.path()) / file.name;
  // Once moved, only a "close" is recorded, bypassing `call`, so this path can neither fail nor
  // reach `observe`. Otherwise a failing removal leaves the entry in the map.
  if (file.moved) {
    calls.push_back("close " + path_to_utf8(path));
    return {};
  }
  if (call(Step::remove_stand_in, "remove_stand_in " + path_to_utf8(path))) return std::unexpected(error);
  files.erase(path);
  return {};
}

bool MemoryFileSystem::same_entry_name(const std::filesystem::path& a, const std::filesystem::path& b) {
  // On POSIX systems names must match byte for byte. Elsewhere only ASCII letters are lowered
  // before comparing, so "Data.DB" matches "data.db".
  if (platform::native_path_syntax() == platform::PathSyntax::posix) return a.native() == b.native();
  // Windows compares names without regard to case; the names of these tests are ASCII.
  const auto lower = [](const std::filesystem::path& name) {
    std::string text = path_to_utf8(name);
    std::ranges::transform(text, text.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
  };
  return lower(a) == lower(b);
}

} // namespace lumbex::testing
