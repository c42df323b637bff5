#pragma once
#include "main/host_context.hpp"
#include "platform/child_process.hpp"
#include "platform/wait_clock.hpp"

namespace lumbex {

// The context's child processes, or where it names none the build's real ones (made once per process).
platform::ChildProcesses& child_processes_of(HostContext& ctx);

// The context's clock, or where it names none the real one (made once per process).
platform::WaitClock& wait_clock_of(HostContext& ctx);

} // namespace lumbex
