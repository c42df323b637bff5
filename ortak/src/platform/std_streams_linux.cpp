#include "platform/std_streams.hpp"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace lumbex::platform {

void prepare_standard_streams() {
  std::signal(SIGPIPE, SIG_IGN);
}

std::expected<std::size_t, std::error_code> read_standard_input(std::span<std::byte> buffer) {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if (errno == EBADF) return 0; // no standard input: nothing to read
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
}

std::expected<void, std::error_code> write_standard_output(std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      if (errno == EBADF) return {}; // no standard output: the bytes count as written
      return std::unexpected(std::error_code(errno, std::system_category()));
    }
    if (put == 0) return std::unexpected(std::make_error_code(std::errc::io_error));
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return {};
}

void write_standard_error(std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(STDERR_FILENO, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

} // namespace lumbex::platform
