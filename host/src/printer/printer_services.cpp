#include "printer/printer_services.hpp"

namespace lumbex {

platform::Spooler& spooler_of(HostContext& ctx) {
  if (ctx.spooler != nullptr) return *ctx.spooler;
  static const std::unique_ptr<platform::Spooler> real = platform::make_spooler();
  return *real;
}

platform::Gdi& gdi_of(HostContext& ctx) {
  if (ctx.gdi != nullptr) return *ctx.gdi;
  static const std::unique_ptr<platform::Gdi> real = platform::make_gdi();
  return *real;
}

} // namespace lumbex
