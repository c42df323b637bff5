#pragma once
#include "platform/child_process.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lumbex::platform::detail {

// A started child with its group and the parent's ends of its two output pipes. Destroying it
// kills the group (whatever is still running in it) and releases every handle.
class RunningChild {
public:
  RunningChild() = default;
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;
  virtual ~RunningChild() = default;

  enum class Output { out, err };
  // The next bytes the child wrote on one of its outputs, into `buffer` (not empty): how many,
  // 0 at the end of the output (every writing end closed), or the read's OS error code.
  virtual asio::awaitable<std::expected<std::size_t, int>> read_some(Output output, std::span<char> buffer) = 0;
  // The exit code once the child has ended, or the wait's OS error code.
  virtual asio::awaitable<std::expected<std::int64_t, int>> wait_exit() = 0;
  // Kills the child and everything in its group at once; harmless after the end.
  virtual void kill() noexcept = 0;
};

// One process of the Linux process table: its id, its parent's, its process group's and its
// session's, and whether it holds one of a child's output pipes.
struct ProcessEntry {
  long id = 0;
  long parent = 0;
  long group = 0;
  long session = 0;
  bool holds_output = false;
};

// The processes of `table` that came from the child `root`, the leader of its own process
// group, `root` itself first: the members of its group; the children of any of them; the
// members of a group or session led by any of them (a process can only join those by
// descent); and every holder of the child's output pipes, which finds a process whose parent
// has ended and that left the group with setsid but still writes to us. `self`, our own
// process (which holds the pipes' reading ends), is never among them.
std::vector<long> child_tree(std::span<const ProcessEntry> table, long root, long self);

// Starts the command; its I/O objects live on `io`. `pipe_serial` numbers the pipes named for
// the children of one process object (the Windows build names its pipes; the Linux one has no
// use for it). The OS error code when it cannot start.
std::expected<std::unique_ptr<RunningChild>, int> start_child(const ChildCommand& command, asio::any_io_executor io,
                                                              std::atomic<std::uint64_t>& pipe_serial);

} // namespace lumbex::platform::detail
