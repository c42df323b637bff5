#pragma once
#include "actions/action_table.hpp"
#include "main/runtime.hpp"
#include "messaging/handle_message.hpp"
#include "messaging/parse_message.hpp"
#include "support/test_platform.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace lumbex::testing {

// The fakes of one request and the request handler that answers it.
struct Basic {
  TestPlatform platform;
  // The reply to the request read from `text`.
  Yanit handle(std::string_view text) {
    auto request = parse_message(text);
    EXPECT_TRUE(request.has_value()) << text;
    if (!request) return {};
    Runtime runtime(1);
    HostContext ctx = platform.context(runtime.io_executor());
    return runtime.block_on(handle_message(ctx, action_table(), virtual_printer_table(), *request));
  }
};

} // namespace lumbex::testing
