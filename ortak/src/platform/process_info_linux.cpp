#include "platform/process_info.hpp"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace lumbex::platform {

std::uint32_t current_process_id() {
  return static_cast<std::uint32_t>(::getpid());
}

std::optional<std::filesystem::path> executable_path() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (got < 0) return std::nullopt;
    // A result that fills the buffer may have been cut short: grow and read again.
    if (static_cast<std::size_t>(got) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(got));
      return std::filesystem::path(buffer);
    }
    if (buffer.size() >= (std::size_t{1} << 20)) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

std::string_view target_os_name() {
  return "linux";
}

std::string_view target_arch_name() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "x86";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
  return "unknown";
#endif
}

} // namespace lumbex::platform
