#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumbex::testing {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvOverride {
public:
  EnvOverride() = default;
  ~EnvOverride();
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;
  void set(const std::string& name, std::optional<std::string> value);
  // Sets the path's native value unchanged, also when it is not valid Unicode.
  void set_native(const std::string& name, const std::filesystem::path& value);

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace lumbex::testing
