#pragma once
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>

#include <functional>
#include <string>
#include <thread>

namespace lumbex::testing {

// A loopback TCP listener on its own thread that accepts one connection and runs `serve` on
// it. A test that makes one must connect to it: the destructor waits for that connection.
class LoopbackListener {
public:
  explicit LoopbackListener(std::function<void(asio::ip::tcp::socket&)> serve)
      : acceptor_(io_, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    thread_ = std::thread([this, serve] {
      asio::ip::tcp::socket socket(io_);
      std::error_code error;
      acceptor_.accept(socket, error);
      if (!error) serve(socket);
    });
  }
  ~LoopbackListener() { thread_.join(); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  asio::ip::tcp::endpoint endpoint() const { return acceptor_.local_endpoint(); }

private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
};

// Everything the peer sends until it shuts its side down.
inline std::string read_all(asio::ip::tcp::socket& socket) {
  std::string received;
  std::error_code error;
  asio::read(socket, asio::dynamic_buffer(received), error);
  return received;
}

// A loopback address where nothing listens (a port just released).
inline asio::ip::tcp::endpoint closed_loopback_port() {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  return acceptor.local_endpoint();
}

} // namespace lumbex::testing
