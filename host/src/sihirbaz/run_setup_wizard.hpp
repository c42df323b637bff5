#pragma once
#include "context/host_context.hpp"

namespace lumbex {

// The setup wizard: asks with message boxes, installs (uninstall false) or uninstalls the
// per-user host. The process exit code: 0 done, 1 declined or failed.
int run_setup_wizard(HostContext& ctx, bool uninstall);

} // namespace lumbex
