// Entry point of the print host: everything else lives in host_lib.
#include "main/run_main.hpp"

int main() {
  return lumbex::run_main();
}
