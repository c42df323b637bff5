#include "main/run_main.hpp"

namespace lumbex {

int run_main() { return 0; }

} // namespace lumbex
