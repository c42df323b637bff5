#pragma once

namespace lumbex::testing {

// True once the process with this id has ended (a zombie that waits to be reaped counts as ended).
bool process_ended(long long id);

} // namespace lumbex::testing
