#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumbex::testing {

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);
// Writes the bytes to a file directly, making its folder (test set-up).
void write_file(const std::filesystem::path& path, const std::string& bytes);
// The names in a folder, sorted; empty when there is no folder.
std::vector<std::string> names_in(const std::filesystem::path& dir);

// Makes the process's current folder the given one for one test.
class ScopedCurrentDir {
public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
  std::filesystem::path old_;
};

} // namespace lumbex::testing
