#pragma once
#include "platform/file_system.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumbex {

// Gives the target file the new bytes so that it holds either its old content or the whole
// new one: a new temporary file in the same folder is written, flushed and renamed over the
// target, all through the given file operations (tests pass ones that fail on purpose). Every
// failure removes the temporary file and leaves the target as it was.
std::expected<void, std::string> write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                                                       platform::FileSystem& fs);

// A path as it appears in an error text: in double quotes, with backslashes, double quotes
// and control characters escaped.
std::string quoted_path(const std::filesystem::path& path);

} // namespace lumbex
