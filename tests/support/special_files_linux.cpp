#include "support/special_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumbex::testing {

bool make_fifo(const std::filesystem::path& path) {
  return ::mkfifo(path.c_str(), 0600) == 0;
}

void release_fifo_reader(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
}

} // namespace lumbex::testing
