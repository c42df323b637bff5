#pragma once
#include <filesystem>

namespace lumbex::testing {

// Makes a FIFO under the name; false where the file system has none (Windows).
bool make_fifo(const std::filesystem::path& path);

// Lets a reader that waits in the open of the FIFO go on: opens it for writing without
// waiting and closes it again.
void release_fifo_reader(const std::filesystem::path& path);

} // namespace lumbex::testing
