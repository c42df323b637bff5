#include "sihirbaz/run_setup_wizard.hpp"

#include "platform/std_streams.hpp"

namespace lumbex {

int run_setup_wizard(HostContext&, bool uninstall) {
  platform::write_standard_error(uninstall ? "Kaldırma sihirbazı bu sürümde henüz yok.\n"
                                           : "Kurulum sihirbazı bu sürümde henüz yok.\n");
  return 1;
}

} // namespace lumbex
