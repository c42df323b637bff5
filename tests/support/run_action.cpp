#include "support/run_action.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <gtest/gtest.h>

namespace lumbex::testing {

Yanit run_action(TestPlatform& platform, ActionHandler handler, std::optional<std::string> data,
                 std::optional<std::vector<std::string>> command_line) {
  asio::io_context io;
  HostContext ctx = platform.context(io.get_executor());
  if (command_line) ctx.command_line = std::move(*command_line);
  std::optional<Yanit> out;
  const Mesaj request{"eylem", std::move(data), std::nullopt};
  asio::co_spawn(
      io, [&]() -> asio::awaitable<void> { out = co_await handler(ctx, request); }, asio::detached);
  io.run();
  EXPECT_TRUE(out) << "the handler did not finish";
  return out ? *out : Yanit{};
}

} // namespace lumbex::testing
