#pragma once
#include "platform/file_system.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace lumbex {

// Tells whether the regular file found under the target's name (never a link) already stands
// for the file that was to be written there.
using KeepsExisting = std::function<bool(const std::filesystem::path& existing)>;

// Writes a file that must not exist yet so that it is either whole or absent: the bytes go to
// a temporary file in the target's folder, which is flushed and then moved to the target
// without replacing anything. A regular file under the target's name that `keeps` accepts,
// found before the write or appearing during it, is left as it is and the call succeeds.
// Anything else under that name (a link, dangling or not, a folder, a device, a file that
// `keeps` refuses) fails the move, and the call fails with the move's error. Every failure
// removes the temporary file.
std::expected<void, std::string> write_new_file(const std::filesystem::path& target, std::string_view bytes,
                                                const KeepsExisting& keeps, platform::FileSystem& fs);

// The same where any regular file under the target's name is kept.
std::expected<void, std::string> write_new_file(const std::filesystem::path& target, std::string_view bytes,
                                                platform::FileSystem& fs);

} // namespace lumbex
