#pragma once
// The print target's way through fakes and the build's sockets, as the job-based and the plain
// prints take it, for the tests of print_target.
#include "baski/print_target.hpp"
#include "support/test_platform.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace lumbex::testing {

using PrintOutcome = std::expected<void, BaskiHatasi>;

// The bytes every test sends.
inline const std::vector<std::uint8_t> routed_job{0x1B, 0x40, 0x0A};

inline YaziciBilgi printer(std::string name, BaglantiTuru kind) {
  return YaziciBilgi{std::move(name), "Sürücü", "USB001", false, "Ready", kind, std::nullopt};
}

// The bytes sent as the job-based prints send them: the target decided, then checked, then the
// transfer on the job-based prints' road, a failure turned into their print failure.
inline asio::awaitable<PrintOutcome> send_job(HostContext& ctx, std::optional<YaziciBilgi> selected) {
  const PrintTarget target = print_target(ctx.sanal_yazici, std::move(selected));
  if (auto checked = check_print_target(ctx.spooler, target); !checked) co_return checked;
  PrintBuffers buffers{routed_job};
  auto sent = co_await lumbex::transfer(ctx, target, std::move(buffers), Road::job_print);
  if (!sent) co_return std::unexpected(print_failure(target, sent.error()));
  co_return PrintOutcome{};
}

inline PrintOutcome send(TestPlatform& platform, const std::optional<YaziciBilgi>& selected,
                         const std::optional<SanalYazici>& sanal) {
  asio::io_context io;
  HostContext ctx = platform.context(io.get_executor(), sanal);
  std::optional<PrintOutcome> out;
  asio::co_spawn(
      io, [&]() -> asio::awaitable<void> { out = co_await send_job(ctx, selected); }, asio::detached);
  io.run();
  return std::move(*out);
}

// The transfer on the QR prints' road to the target decided for `selected` and `sanal`, on `io`,
// which must outlive the platform's Bluetooth cache (its lock lives on io's executor once taken).
inline Transfer transfer(asio::io_context& io, TestPlatform& platform, const std::optional<YaziciBilgi>& selected,
                         const std::optional<SanalYazici>& sanal) {
  HostContext ctx = platform.context(io.get_executor(), sanal);
  const PrintTarget target = print_target(sanal, selected);
  std::optional<Transfer> out;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        PrintBuffers buffers{routed_job};
        out = co_await lumbex::transfer(ctx, target, std::move(buffers), Road::qr_print);
      },
      asio::detached);
  io.restart();
  io.run();
  return std::move(*out);
}

} // namespace lumbex::testing
