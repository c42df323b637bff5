#pragma once

namespace lumbex::testing {

// True once the process with this id has ended (a zombie that waits to be reaped counts as ended).
bool process_ended(long long id);

// True while the process with this id runs: it has not ended and is not stopped.
bool process_running(long long id);

// Ends the process with this id at once (test clean-up of a process the test made).
void end_process(long long id);

// The most memory this process has held resident so far, in bytes (0 when it cannot be read).
unsigned long long peak_resident_bytes();

// The number of threads this process has now (0 when it cannot be read).
unsigned thread_count();

} // namespace lumbex::testing
