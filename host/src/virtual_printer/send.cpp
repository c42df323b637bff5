#include "virtual_printer/send.hpp"

#include "platform/os_error.hpp"

#include <asio/buffer.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

namespace lumbex {
namespace {

using namespace asio::experimental::awaitable_operators;
constexpr auto no_throw = asio::experimental::as_tuple(asio::use_awaitable);

// The operating system's text for a socket error.
std::string error_text(const std::error_code& error) {
  if (error.category() == asio::error::get_system_category()) return platform::os_error_text(error.value());
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

// Writes every byte, then shuts the sending side down ("not connected" counts as done).
asio::awaitable<std::expected<void, std::string>> write_and_shut_down(asio::ip::tcp::socket& socket,
                                                                      std::span<const std::uint8_t> bytes) {
  if (!bytes.empty()) {
    auto [error, written] = co_await asio::async_write(socket, asio::buffer(bytes.data(), bytes.size()), no_throw);
    if (error) co_return std::unexpected(error_text(error));
    if (written < bytes.size()) co_return std::unexpected(std::string("failed to write whole buffer"));
  }
  std::error_code error;
  socket.shutdown(asio::ip::tcp::socket::shutdown_send, error);
  if (error && error != asio::error::not_connected) co_return std::unexpected(error_text(error));
  co_return std::expected<void, std::string>{};
}

} // namespace

asio::awaitable<Transfer> send_to_virtual_printer(const asio::ip::tcp::endpoint& target,
                                                  std::span<const std::uint8_t> bytes, VirtualSendLimits limits) {
  auto executor = co_await asio::this_coro::executor;
  asio::ip::tcp::socket socket(executor);
  asio::steady_timer timer(executor);

  timer.expires_after(limits.connect);
  auto connected = co_await (socket.async_connect(target, no_throw) || timer.async_wait(no_throw));
  if (connected.index() == 1)
    co_return std::unexpected(TransferFailure{TransferFailure::Step::connect, "Sanal yazıcı bağlantı zaman aşımı"});
  if (const auto [error] = std::get<0>(connected); error)
    co_return std::unexpected(
        TransferFailure{TransferFailure::Step::connect, "Sanal yazıcıya bağlanılamadı: " + error_text(error)});

  // From here on bytes may reach the printer: every failure is uncertain.
  timer.expires_after(limits.transfer);
  auto sent = co_await (write_and_shut_down(socket, bytes) || timer.async_wait(no_throw));
  if (sent.index() == 1)
    co_return std::unexpected(TransferFailure{TransferFailure::Step::write,
                                              "Aktarım sonucu belirsiz: zaman aşımı; tekrar baskı otomatik yapılmadı"});
  if (auto& result = std::get<0>(sent); !result)
    co_return std::unexpected(
        TransferFailure{TransferFailure::Step::write, "Aktarım sonucu belirsiz: " + result.error()});

  co_return "Sanal yazıcıya gönderildi: " + std::to_string(bytes.size()) + " bayt (fiziksel baskı doğrulanmadı)";
}

asio::awaitable<VirtualPrinterLink::Outcome> TcpVirtualPrinterLink::send(const SanalYazici& printer,
                                                                         std::span<const std::uint8_t> bytes) {
  auto sent = co_await send_to_virtual_printer(printer.address, bytes);
  if (!sent) {
    const bool connected = sent.error().step == TransferFailure::Step::write;
    co_return std::unexpected(Failure{connected, std::move(sent.error().message)});
  }
  co_return std::move(*sent);
}

} // namespace lumbex
