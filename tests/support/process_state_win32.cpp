#include "support/process_state.hpp"

#include <windows.h>

namespace lumbex::testing {

bool process_ended(long long id) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return true;
  const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
}

} // namespace lumbex::testing
