#pragma once
#include "context/diagnostics.hpp"

#include <string>
#include <vector>

namespace lumbex::testing {

// Keeps every diagnostic line written.
class FakeDiagnostics final : public Diagnostics {
public:
  std::vector<std::string> lines;
  void write(std::string_view line) override { lines.emplace_back(line); }
};

} // namespace lumbex::testing
