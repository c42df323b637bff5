#pragma once
#include <filesystem>

namespace lumbex::testing {

// Folder of the small fixture files kept with the tests.
std::filesystem::path fixture_dir();
// Folder of the reference label images.
std::filesystem::path label_dir();
// A fresh, empty folder for one test; removed when the returned object goes away.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

} // namespace lumbex::testing
