#include "printer/list_windows_printers.hpp"

#include "printer/windows_printers.hpp"

namespace lumbex {

std::expected<std::vector<YaziciBilgi>, std::string> list_windows_printers(HostContext& ctx) {
  auto printers = list_windows_printers(ctx.spooler);
  if (!printers) return std::unexpected(printers.error().display());
  return std::move(*printers);
}

} // namespace lumbex
