#include "platform/env.hpp"
#include "platform/registry.hpp"
#include "platform/stand_ins/registry_tree.hpp"

namespace lumbex::platform {

std::unique_ptr<Registry> make_registry() {
  const EnvValue dir = read_env("LUMBEX_SIM_DIR");
  if (dir.state == EnvValue::State::unset || dir.path.empty()) return std::make_unique<TreeRegistry>();
  return std::make_unique<TreeRegistry>(dir.path / "registry.json");
}

std::string registry_status_text(std::int32_t status) {
  // Windows' own messages for the statuses the stand-in gives.
  std::string message;
  switch (status) {
  case registry_success:
    message = "The operation completed successfully.";
    break;
  case registry_file_not_found:
    message = "The system cannot find the file specified.";
    break;
  case registry_access_denied:
    message = "Access is denied.";
    break;
  case registry_invalid_handle:
    message = "The handle is invalid.";
    break;
  case registry_bad_file_type:
    message = "The file type being saved or retrieved has been blocked.";
    break;
  case registry_more_data:
    message = "More data is available.";
    break;
  case registry_bad_db:
    message = "The configuration registry database is corrupt.";
    break;
  case registry_io_failed:
    message = "An I/O operation initiated by the registry failed unrecoverably. The registry could not read in, "
              "or write out, or flush, one of the files that contain the system's image of the registry.";
    break;
  case 1018:
    message = "Illegal operation attempted on a registry key that has been marked for deletion.";
    break;
  default:
    message = "Unknown error";
    break;
  }
  return message + " (os error " + std::to_string(status) + ")";
}

} // namespace lumbex::platform
