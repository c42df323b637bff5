#pragma once
#include <string>
#include <vector>

namespace lumbex {

// The mode the command line asks for.
enum class StartMode { install, uninstall, host };

// The mode of an argument list (the arguments after the program path): none is the install,
// any "--kaldir" the uninstall, else any "--kur" the install, else host mode. Arguments are
// compared whole and byte for byte.
StartMode choose_start_mode(const std::vector<std::string>& arguments);

// Runs the program: builds the runtime, then runs the setup wizard or serves one browser
// connection in host mode. Returns the process exit code.
int run_main();

} // namespace lumbex
