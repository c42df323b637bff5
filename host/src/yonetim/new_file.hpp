#pragma once
#include "platform/file_system.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumbex {

// Writes a file that must not exist yet so that it is either whole or absent: the bytes go to
// a temporary file in the target's folder, which is flushed and then moved to the target
// without replacing anything. When the target appeared in the meantime it is left as it is
// and the call succeeds. Every failure removes the temporary file.
std::expected<void, std::string> write_new_file(const std::filesystem::path& target, std::string_view bytes);

// The same over the given file operations (tests pass one that fails on purpose).
std::expected<void, std::string> write_new_file(const std::filesystem::path& target, std::string_view bytes,
                                                platform::FileSystem& fs);

} // namespace lumbex
