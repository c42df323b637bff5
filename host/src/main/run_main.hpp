#pragma once

namespace lumbex {

// Runs the program: installer or host mode, chosen from the command line. Returns the exit code.
int run_main();

} // namespace lumbex
