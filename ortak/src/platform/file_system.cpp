#include "platform/file_system.hpp"

#include <random>

namespace lumbex::platform {
namespace {

// Forwards every step to the operating system.
class RealFileSystem final : public FileSystem {
public:
  std::expected<std::filesystem::path, OsError> current_directory() override { return platform::current_directory(); }

  std::string random_temporary_name() override {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 engine{[] {
      std::random_device device;
      return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }()};
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string name = ".tmp";
    for (int i = 0; i < 6; ++i)
      name.push_back(alphabet[pick(engine)]);
    return name;
  }

  std::expected<File, OsError> create_new_file(const std::filesystem::path& path, bool temporary) override {
    return platform::create_new_file(path, temporary);
  }
  std::expected<File, OsError> create_held_file(const std::filesystem::path& path) override {
    return platform::create_held_file(path);
  }
  std::expected<std::size_t, OsError> write_some(File& file, std::string_view bytes) override {
    return platform::write_some(file, bytes);
  }
  std::expected<void, OsError> flush_file(File& file) override { return platform::flush_file(file); }
  std::expected<void, OsError> set_temporary_attribute(const std::filesystem::path& path, bool temporary) override {
    return platform::set_temporary_attribute(path, temporary);
  }
  std::expected<void, OsError> rename_replacing(const std::filesystem::path& from,
                                                const std::filesystem::path& to) override {
    return platform::rename_replacing(from, to);
  }
  std::expected<void, OsError> move_without_replacing(const std::filesystem::path& from,
                                                      const std::filesystem::path& to) override {
    return platform::move_without_replacing(from, to);
  }
  std::expected<void, OsError> remove_file(const std::filesystem::path& path) override {
    return platform::remove_file(path);
  }
  std::expected<EntryKind, OsError> entry_kind(const std::filesystem::path& path) override {
    return platform::entry_kind(path);
  }
};

} // namespace

FileSystem& real_file_system() {
  static RealFileSystem instance;
  return instance;
}

} // namespace lumbex::platform
