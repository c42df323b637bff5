#pragma once
#include "context/settings_reads.hpp"

#include <cstddef>
#include <deque>

namespace lumbex::testing {

// Scripted settings reads: the gate answers `gate`, each load gives the next settings of the
// script (the last one repeats; the defaults when it is empty), and every call is counted.
class FakeSettingsReads final : public SettingsReads {
public:
  std::expected<void, std::string> gate = {};
  std::size_t checks = 0;
  std::deque<Ayarlar> script;
  std::size_t loads = 0;
  std::expected<std::filesystem::path, std::string> path = std::filesystem::path("config.json");
  std::size_t path_reads = 0;

  std::expected<void, std::string> check() override;
  Ayarlar load_or_default() override;
  std::expected<std::filesystem::path, std::string> config_path() override;
};

} // namespace lumbex::testing
