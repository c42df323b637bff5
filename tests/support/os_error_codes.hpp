#pragma once
#include "platform/file.hpp"

namespace lumbex::testing {

// The first error code of this platform that `is` accepts (none: code 0).
inline platform::OsError code_where(bool (platform::OsError::*is)() const) {
  for (int code = 1; code < 1000; ++code) {
    if ((platform::OsError{code}.*is)()) return platform::OsError{code};
  }
  return platform::OsError{};
}

} // namespace lumbex::testing
