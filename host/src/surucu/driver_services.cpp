#include "surucu/driver_services.hpp"

namespace lumbex {

platform::ChildProcesses& child_processes_of(HostContext& ctx) {
  if (ctx.children != nullptr) return *ctx.children;
  static const std::unique_ptr<platform::ChildProcesses> real = platform::make_child_processes();
  return *real;
}

platform::WaitClock& wait_clock_of(HostContext& ctx) {
  if (ctx.clock != nullptr) return *ctx.clock;
  static const std::unique_ptr<platform::WaitClock> real = platform::make_wait_clock();
  return *real;
}

} // namespace lumbex
