#include "fakes/fake_settings_reads.hpp"

namespace lumbex::testing {

std::expected<void, std::string> FakeSettingsReads::check() {
  ++checks;
  return gate;
}

Ayarlar FakeSettingsReads::load_or_default() {
  ++loads;
  if (script.empty()) return default_settings();
  Ayarlar next = script.front();
  if (script.size() > 1) script.pop_front();
  return next;
}

std::expected<std::filesystem::path, std::string> FakeSettingsReads::config_path() {
  ++path_reads;
  return path;
}

} // namespace lumbex::testing
