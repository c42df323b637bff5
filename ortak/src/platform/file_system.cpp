#include "platform/file_system.hpp"

#include "platform/file_detail.hpp"
#include "platform/folder_detail.hpp"

namespace lumbex::platform {

RealFileSystem::RealFileSystem()
    : engine_([] {
        // The device is only read while seeding; after that every name comes from engine_.
        std::random_device device;
        // random_device yields an unsigned int, commonly 32 bits wide, so the first draw is
        // shifted into the high half and XORed with the second to fill all 64 bits of the seed.
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
      }()) {}

std::expected<std::filesystem::path, OsError> RealFileSystem::current_directory() {
  return detail::current_directory();
}

std::string RealFileSystem::random_temporary_name() {
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The string_view leaves out the closing zero, so size() is 62 and the range 0..61 reaches every
  // letter and digit. The distribution is local, so only the engine needs the lock.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  // A name is ".tmp" followed by six drawn characters, such as ".tmpQ7a0Zk", ten characters in
  // all, with 62^6 (about 5.7e10) possible endings.
  std::string name = ".tmp";
  // The lock is held for the whole loop, so one name's six draws come from consecutive engine
  // states.
  const std::lock_guard lock(engine_lock_);
  for (int i = 0; i < 6; ++i)
    name.push_back(alphabet[pick(engine_)]);
  return name;
}

std::expected<File, OsError> RealFileSystem::create_new_file(const std::filesystem::path& path, bool temporary) {
  return detail::create_new_file(path, temporary);
}

std::expected<std::size_t, OsError> RealFileSystem::write_some(File& file, std::string_view bytes) {
  return detail::write_some(file, bytes);
}

std::expected<std::string, OsError> RealFileSystem::read_from_start(File& file, std::size_t max_bytes) {
  return detail::read_from_start(file, max_bytes);
}

std::expected<void, OsError> RealFileSystem::flush_file(File& file) {
  return detail::flush_file(file);
}

std::expected<void, OsError> RealFileSystem::set_temporary_attribute(const std::filesystem::path& path,
                                                                     bool temporary) {
  return detail::set_temporary_attribute(path, temporary);
}

std::expected<void, OsError> RealFileSystem::rename_replacing(const std::filesystem::path& from,
                                                              const std::filesystem::path& to) {
  return detail::rename_replacing(from, to);
}

std::expected<void, OsError> RealFileSystem::move_without_replacing(const std::filesystem::path& from,
                                                                    const std::filesystem::path& to) {
  return detail::move_without_replacing(from, to);
}

std::expected<void, OsError> RealFileSystem::remove_file(const std::filesystem::path& path) {
  return detail::remove_file(path);
}

std::expected<EntryKind, OsError> RealFileSystem::entry_kind(const std::filesystem::path& path) {
  return detail::entry_kind(path);
}

std::expected<std::string, BoundedReadError> RealFileSystem::read_regular_file(const std::filesystem::path& path,
                                                                               std::size_t max_bytes) {
  return detail::read_regular_file(path, max_bytes);
}

bool RealFileSystem::metadata_readable(const std::filesystem::path& path) {
  return detail::metadata_readable(path);
}

bool RealFileSystem::is_directory(const std::filesystem::path& path) {
  return detail::is_directory(path);
}

EntryKind RealFileSystem::followed_entry_kind(const std::filesystem::path& path) {
  return detail::followed_entry_kind(path);
}

std::expected<void, OsError> RealFileSystem::create_directories(const std::filesystem::path& path) {
  return detail::create_directories(path);
}

std::expected<File, OsError> RealFileSystem::open_or_create_file(const std::filesystem::path& path) {
  return detail::open_or_create_file(path);
}

std::expected<void, OsError> RealFileSystem::lock_whole_file(File& file) {
  return detail::lock_whole_file(file);
}

std::expected<Folder, OsError> RealFileSystem::open_folder(const std::filesystem::path& path) {
  return detail::open_folder(path);
}

std::expected<EntryKind, OsError> RealFileSystem::entry_kind_in(const Folder& folder,
                                                                const std::filesystem::path& name) {
  return detail::entry_kind_in(folder, name);
}

std::expected<bool, OsError> RealFileSystem::links_files_in(const Folder& folder) {
  return detail::links_files_in(folder);
}

std::expected<File, OsError> RealFileSystem::create_unnamed_file_in(const Folder& folder) {
  // The lambda keeps `folder` by reference and is called once per attempt. A name found taken
  // (already_exists()) is drawn again, up to fresh_name_attempts names. Any other error, or
  // success, returns at once.
  return with_fresh_name(*this, [&](const std::string& name) { return detail::create_unnamed_file_in(folder, name); });
}

std::expected<void, OsError> RealFileSystem::name_open_file(File& file, const Folder& folder,
                                                            const std::filesystem::path& name) {
  return detail::name_open_file(file, folder, name);
}

std::expected<StandInFile, OsError> RealFileSystem::create_stand_in_file_in(const Folder& folder) {
  return with_fresh_name(*this, [&](const std::string& name) { return detail::create_stand_in_file_in(folder, name); });
}

std::expected<void, OsError> RealFileSystem::move_stand_in_file(StandInFile& file, const Folder& folder,
                                                                const std::filesystem::path& name) {
  return detail::move_stand_in_file(file, folder, name);
}

std::expected<void, OsError> RealFileSystem::remove_stand_in_file(StandInFile& file, const Folder& folder) {
  return detail::remove_stand_in_file(file, folder);
}

bool RealFileSystem::same_entry_name(const std::filesystem::path& a, const std::filesystem::path& b) {
  return detail::same_entry_name(a, b);
}

} // namespace lumbex::platform
