#include "main/runtime.hpp"

#include <charconv>
#include <system_error>
#include <thread>

namespace lumbex {

std::size_t runtime_worker_count(std::optional<std::string_view> setting) {
  if (setting) {
    std::size_t count = 0;
    const auto* end = setting->data() + setting->size();
    const auto [ptr, ec] = std::from_chars(setting->data(), end, count);
    if (ec == std::errc() && ptr == end && count > 0 && count <= 1024) return count;
  }
  const unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? 1 : processors;
}

Runtime::Runtime(std::size_t workers) : pool_(workers) {}

Runtime::~Runtime() {
  pool_.stop();
  pool_.join();
}

std::expected<std::unique_ptr<Runtime>, std::string> Runtime::create(std::size_t workers) {
  try {
    return std::make_unique<Runtime>(workers);
  } catch (const std::system_error& e) {
    return std::unexpected(std::string(e.what()));
  } catch (const std::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
}

} // namespace lumbex
