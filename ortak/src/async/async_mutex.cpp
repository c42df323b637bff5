#include "async/async_mutex.hpp"

#include <asio/use_awaitable.hpp>

namespace lumbex {

AsyncMutex::AsyncMutex(asio::any_io_executor executor) : slot_(std::move(executor), 1) {}

asio::awaitable<AsyncLock> AsyncMutex::lock() {
  co_await slot_.async_send(asio::error_code{}, true, asio::use_awaitable);
  co_return AsyncLock(*this);
}

void AsyncMutex::unlock() {
  slot_.try_receive([](asio::error_code, bool) {});
}

} // namespace lumbex
