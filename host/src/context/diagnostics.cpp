#include "context/diagnostics.hpp"

#include "platform/std_streams.hpp"

namespace lumbex {

void StandardErrorDiagnostics::write(std::string_view line) {
  platform::write_standard_error(line);
}

} // namespace lumbex
