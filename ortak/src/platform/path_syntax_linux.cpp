#include "platform/path_syntax.hpp"

namespace lumbex::platform {

PathSyntax native_path_syntax() {
  return PathSyntax::posix;
}

} // namespace lumbex::platform
