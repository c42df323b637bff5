#pragma once
#include <filesystem>
#include <string>

namespace lumbex::testing {

// Appends `count` custom commands named "{prefix}-{i}" to the settings under the
// revision check, re-reading after every conflict. Returns 0 when all were stored and
// every refusal was the conflict text, else a non-zero code.
int append_commands(const std::filesystem::path& config, const std::string& prefix, int count);

} // namespace lumbex::testing
