#pragma once
#include "platform/path_syntax.hpp"

#include <string_view>

namespace lumbex {

// Whether a backup target named by the management screen is a plain new file path: no NUL,
// strictly absolute (a leading "/"; on Windows a drive letter with its root, or
// \\server\share\), no device namespace or reserved device name, and nothing at all under
// that name, a dangling link included (looked up without following links). Anything else
// could reach SQLite's URI handling, a device or an existing file.
bool is_new_backup_target(std::string_view target, platform::PathSyntax syntax);

// The name part of the check alone, without looking at the file system.
bool is_plain_absolute_path(std::string_view target, platform::PathSyntax syntax);

} // namespace lumbex
