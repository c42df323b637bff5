#pragma once

namespace lumbex::platform {

// How the operating system spells paths: drive letters, shares and device names on Windows,
// one root "/" elsewhere.
enum class PathSyntax { windows, posix };

// The path syntax of the system the program runs on.
PathSyntax native_path_syntax();

} // namespace lumbex::platform
