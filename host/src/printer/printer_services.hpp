#pragma once
#include "main/host_context.hpp"
#include "platform/gdi.hpp"
#include "platform/spooler.hpp"

namespace lumbex {

// The context's spooler, or where it names none the build's real one (made once per process).
platform::Spooler& spooler_of(HostContext& ctx);

// The context's GDI, or where it names none the build's real one (made once per process).
platform::Gdi& gdi_of(HostContext& ctx);

} // namespace lumbex
