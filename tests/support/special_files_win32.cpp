#include "support/special_files.hpp"

namespace lumbex::testing {

bool make_fifo(const std::filesystem::path&) {
  return false;
}

void release_fifo_reader(const std::filesystem::path&) {}

} // namespace lumbex::testing
