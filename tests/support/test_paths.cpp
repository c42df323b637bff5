#include "support/test_paths.hpp"

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>

namespace lumbex::testing {

std::filesystem::path fixture_dir() {
  return LUMBEX_FIXTURE_DIR;
}
std::filesystem::path label_dir() {
  return LUMBEX_LABEL_DIR;
}

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto candidate = base / ("lumbex-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

} // namespace lumbex::testing
