/*
 * These tests run send_to_virtual_printer against a real loopback TCP listener and compare the
 * returned Transfer with exact success or failure values. The send helper drives one coroutine to
 * completion on a private io_context, so each test reads as a plain blocking call. Each listener
 * callback sets the peer's behaviour: it reads everything, resets the connection after 16 bytes,
 * or never reads. Success text carries the byte count. A connect failure is reported as certain,
 * while any failure after bytes may have left is reported as uncertain at the write step.
 */
#include "support/loopback_listener.hpp"
#include "virtual_printer/send.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <asio/read.hpp>
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

namespace {

using lumbex::TransferFailure;
using lumbex::VirtualSendLimits;
using Result = lumbex::Transfer;
using asio::ip::tcp;

// The coroutine writes into `out` by reference, and the caller reads it once the context has
// drained.
Result send(const tcp::endpoint& target, const std::vector<std::uint8_t>& bytes,
            VirtualSendLimits limits = VirtualSendLimits{}) {
  asio::io_context io;
  std::optional<Result> out;
  asio::co_spawn(
      io, [&]() -> asio::awaitable<void> { out = co_await lumbex::send_to_virtual_printer(target, bytes, limits); },
      asio::detached);
  // run() returns only when no work is left, which here means the spawned coroutine has finished
  // and assigned `out`.
  io.run();
  return std::move(*out);
}

using Listener = lumbex::testing::LoopbackListener;
using lumbex::testing::read_all;

TEST(VirtualPrinterSend, DeliversTheExactBytesAndCountsThem) {
  std::promise<std::string> received;
  const std::vector<std::uint8_t> bytes{0x1B, 0x40, 0x00, 0x0A, 0xFF};
  {
    Listener listener([&](tcp::socket& socket) { received.set_value(read_all(socket)); });
    EXPECT_EQ(send(listener.endpoint(), bytes),
              Result("Sanal yazıcıya gönderildi: 5 bayt (fiziksel baskı doğrulanmadı)"));
  }
  // The length 5 is passed explicitly because the bytes contain 0x00; built from the literal
  // alone, the string would stop at that zero byte.
  EXPECT_EQ(received.get_future().get(), std::string("\x1B\x40\x00\x0A\xFF", 5));
}

TEST(VirtualPrinterSend, EmptyStreamConnectsAndShutsDown) {
  std::promise<std::string> received;
  {
    Listener listener([&](tcp::socket& socket) { received.set_value(read_all(socket)); });
    EXPECT_EQ(send(listener.endpoint(), {}), Result("Sanal yazıcıya gönderildi: 0 bayt (fiziksel baskı doğrulanmadı)"));
  }
  EXPECT_EQ(received.get_future().get(), "");
}

TEST(VirtualPrinterSend, NoListenerIsACertainFailure) {
  // With nothing listening, the failure is at the connect step, so no byte can have reached a
  // printer.
  const Result result = send(lumbex::testing::closed_loopback_port(), {1, 2, 3});
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().step, TransferFailure::Step::connect);
  EXPECT_TRUE(result.error().message.starts_with("Sanal yazıcıya bağlanılamadı: ")) << result.error().message;
  EXPECT_TRUE(result.error().message.ends_with(")"));
}

TEST(VirtualPrinterSend, PeerClosingEarlyIsUncertainAndDoesNotKillTheProcess) {
  // The peer resets the connection once the first bytes arrived; the stream is far larger than
  // the socket buffers, so the writer keeps writing into a closed connection (EPIPE or
  // ECONNRESET, never SIGPIPE).
  const std::vector<std::uint8_t> bytes(32 * 1024 * 1024, 0x55);
  // Reading 16 bytes first ensures the writer is already mid-stream when the connection goes away.
  Listener listener([](tcp::socket& socket) {
    std::uint8_t first[16];
    asio::read(socket, asio::buffer(first));
    // Linger enabled with a zero timeout makes close() abort the connection with a reset instead
    // of an orderly shutdown.
    socket.set_option(asio::socket_base::linger(true, 0));
    socket.close();
  });
  const Result result = send(listener.endpoint(), bytes);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().step, TransferFailure::Step::write);
  EXPECT_TRUE(result.error().message.starts_with("Aktarım sonucu belirsiz: ")) << result.error().message;
}

TEST(VirtualPrinterSend, PeerThatNeverReadsRunsIntoTheWriteLimit) {
  std::promise<void> done;
  auto finished = done.get_future();
  // 64 MiB is far beyond what socket buffers absorb, so with a peer that never reads, the write
  // stalls until a limit fires.
  const std::vector<std::uint8_t> bytes(64 * 1024 * 1024, 0x55);
  Listener listener([&](tcp::socket&) { finished.wait(); });
  const Result result = send(listener.endpoint(), bytes,
                             VirtualSendLimits{std::chrono::milliseconds(3000), std::chrono::milliseconds(300)});
  // Releasing the listener's callback only after send returns keeps the peer alive and unread for
  // the whole write.
  done.set_value();
  EXPECT_EQ(result, Result(std::unexpected(
                        TransferFailure{TransferFailure::Step::write,
                                        "Aktarım sonucu belirsiz: zaman aşımı; tekrar baskı otomatik yapılmadı"})));
}

} // namespace
