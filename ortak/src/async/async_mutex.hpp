#pragma once
#include <memory>
#include <utility>

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/error_code.hpp>
#include <asio/experimental/concurrent_channel.hpp>

namespace lumbex {

class AsyncLock;

// A mutex for coroutines: waiting for it suspends the task instead of blocking a thread.
// Waiters are served in arrival order. Built on a one-slot channel: holding the lock is the
// slot being full.
class AsyncMutex {
public:
  explicit AsyncMutex(asio::any_io_executor executor);
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  // Waits until the mutex is free and takes it; the lock is released when the result goes.
  asio::awaitable<AsyncLock> lock();

private:
  friend class AsyncLock;
  void unlock();
  asio::experimental::concurrent_channel<void(asio::error_code, bool)> slot_;
};

// The held lock of an AsyncMutex; move-only, releases on destruction.
class AsyncLock {
public:
  AsyncLock() = default;
  explicit AsyncLock(AsyncMutex& m) : mutex_(&m) {}
  AsyncLock(AsyncLock&& o) noexcept : mutex_(std::exchange(o.mutex_, nullptr)) {}
  AsyncLock& operator=(AsyncLock&& o) noexcept {
    if (this != &o) {
      release();
      mutex_ = std::exchange(o.mutex_, nullptr);
    }
    return *this;
  }
  ~AsyncLock() { release(); }
  void release() {
    if (mutex_) std::exchange(mutex_, nullptr)->unlock();
  }

private:
  AsyncMutex* mutex_ = nullptr;
};

} // namespace lumbex
