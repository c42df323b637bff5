#pragma once
#include "messaging/action.hpp"
#include "support/test_platform.hpp"

#include <optional>
#include <string>
#include <vector>

namespace lumbex::testing {

// Runs one action handler to its end on a fresh io_context over the platform's fakes, for a
// request with the given data; the context's command line is replaced when one is given.
Yanit run_action(TestPlatform& platform, ActionHandler handler, std::optional<std::string> data,
                 std::optional<std::vector<std::string>> command_line = std::nullopt);

} // namespace lumbex::testing
