#include "sihirbaz/run_setup_wizard.hpp"

#include "platform/dialogs.hpp"
#include "platform/registry.hpp"
#include "sihirbaz/setup_wizard.hpp"

namespace lumbex {

int run_setup_wizard(HostContext&, bool uninstall) {
  const auto registry = platform::make_registry();
  const auto dialogs = platform::make_dialogs();
  return run_setup_wizard(*registry, *dialogs, uninstall);
}

} // namespace lumbex
