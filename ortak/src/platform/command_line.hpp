#pragma once
#include <string>
#include <vector>

namespace lumbex::platform {

// The process's command line as UTF-8 texts, the program path first. Parts that are not
// valid Unicode become U+FFFD, so such an argument never equals a plain ASCII switch.
std::vector<std::string> command_line_arguments();

} // namespace lumbex::platform
