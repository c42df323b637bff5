#include "platform/child_process_detail.hpp"

#include <asio/posix/stream_descriptor.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumbex::platform::detail {
namespace {

// A file descriptor owned until it is closed or handed on.
class Fd {
public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

private:
  int fd_ = -1;
};

std::expected<std::pair<Fd, Fd>, int> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(errno);
  return std::pair{Fd(fds[0]), Fd(fds[1])};
}

asio::awaitable<std::expected<std::size_t, int>> read_pipe(asio::posix::stream_descriptor& pipe,
                                                           std::span<char> buffer) {
  asio::error_code ec;
  const std::size_t n = co_await pipe.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                                                      asio::redirect_error(asio::use_awaitable, ec));
  if (n > 0) co_return n;
  if (ec == asio::error::eof) co_return 0;
  if (ec) co_return std::unexpected(ec.value());
  co_return n;
}

// A small file read whole (the files of /proc), empty when it cannot be read; never more than
// 64 KiB, far above what the kernel writes there.
std::string read_small_file(const std::string& path) {
  std::string text;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return text;
  char buffer[4096];
  ssize_t n = 0;
  while (text.size() < 64 * 1024 && (n = ::read(fd.get(), buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// A folder listing, closed on every path.
struct Folder {
  DIR* dir;
  explicit Folder(const std::string& path) : dir(::opendir(path.c_str())) {}
  ~Folder() {
    if (dir != nullptr) ::closedir(dir);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
};

bool all_digits(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; });
}

// A process's ids from /proc/<id>/stat and the moment it started (in clock ticks since boot),
// which tells it apart from a later process that got the same id.
struct ProcessStat {
  ProcessEntry entry;
  unsigned long long started = 0;
};

std::optional<ProcessStat> read_stat(long id) {
  const std::string text = read_small_file("/proc/" + std::to_string(id) + "/stat");
  // The fields after the command name, which is in parentheses and may itself hold any byte.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 1));
  std::string state;
  ProcessStat stat;
  stat.entry.id = id;
  fields >> state >> stat.entry.parent >> stat.entry.group >> stat.entry.session;
  std::string skipped;
  for (int i = 0; i < 15; ++i)
    fields >> skipped;
  fields >> stat.started;
  if (!fields) return std::nullopt;
  return stat;
}

// Every process in /proc.
std::vector<ProcessStat> read_process_table() {
  std::vector<ProcessStat> table;
  Folder proc("/proc");
  if (proc.dir == nullptr) return table;
  while (const dirent* e = ::readdir(proc.dir)) {
    if (!all_digits(e->d_name)) continue;
    auto stat = read_stat(std::strtol(e->d_name, nullptr, 10));
    if (stat) table.push_back(*stat);
  }
  return table;
}

bool send_signal(int pidfd, int signal) {
  return ::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0) == 0;
}

// The child leads a session of its own, and so a process group of its own; it stays unreaped (a
// zombie after its end) until this object goes, so its process id, which names the session and
// the group, cannot be reused while we may still signal the group.
//
// What the child started may leave the group (setsid, setpgid) and may outlive its parent, so
// a kill does not stop at the group: it freezes the group, then sweeps the process table for
// what the table shows to come from a process already held (detail::offspring): the children
// of one, the members of a group or session one leads. Each is stopped through a pidfd opened
// and checked against the process's start time, so that a reused id is never hit, and held;
// sweeps go on until one finds nothing new, then everything held is killed. A stopped process
// cannot start another, so the sweeps end. A parent, group or session id read from the table
// counts only for a process held before that table was read and read again after it with the
// same start time: an id that a held process left behind (it ended and was reaped) and that
// came to name another process names nothing of ours.
//
// Nothing else is taken for the child's: not a process that merely holds one of its output
// pipes (any process of the same user can open them through /proc), nor its children, group or
// session. Such a process is left alone; it cannot hold the run beyond the time limit, since at
// the limit the reads are given up and our ends of the pipes closed. What this cannot find
// either: a process that left the child's session and has lost every parent that came from the
// child; it outlives the run, and with our ends closed it no longer writes to us.
class LinuxChild final : public RunningChild {
public:
  LinuxChild(asio::any_io_executor io, pid_t pid, Fd out, Fd err, Fd pidfd)
      : pid_(pid), out_(io, out.release()), err_(io, err.release()), exit_(io, pidfd.release()) {}

  ~LinuxChild() override {
    kill();
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }

  asio::awaitable<std::expected<std::size_t, int>> read_some(Output output, std::span<char> buffer) override {
    co_return co_await read_pipe(output == Output::out ? out_ : err_, buffer);
  }

  asio::awaitable<std::expected<std::int64_t, int>> wait_exit() override {
    asio::error_code ec;
    co_await exit_.async_wait(asio::posix::descriptor_base::wait_read, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return std::unexpected(ec.value());
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0) co_return std::unexpected(errno);
    if (info.si_code == CLD_EXITED) co_return info.si_status;
    co_return 128 + info.si_status; // ended by a signal, as a shell reports it
  }

  void kill() noexcept override {
    if (killed_.exchange(true)) return;
    // The child itself through its pidfd, then its group.
    send_signal(exit_.native_handle(), SIGSTOP);
    ::killpg(pid_, SIGSTOP);
    try {
      kill_tree();
    } catch (...) {
      // Out of memory while sweeping: the child and its group at least.
    }
    ::killpg(pid_, SIGKILL);
    send_signal(exit_.native_handle(), SIGKILL);
  }

private:
  // A process found to come from the child, stopped and held by a pidfd until the end of the kill.
  struct Held {
    long id;
    unsigned long long started;
    Fd pidfd;
  };

  void kill_tree() {
    const long self = ::getpid();
    std::vector<Held> held;
    for (int sweep = 0; sweep < 1000; ++sweep) {
      const std::vector<ProcessStat> table = read_process_table();
      // The ids the table's links may name: the child's (it stays unreaped), and those of the
      // processes held before the table was read that are still the same processes now.
      std::vector<long> known{pid_};
      for (const Held& h : held) {
        const auto now = read_stat(h.id);
        if (now && now->started == h.started) known.push_back(h.id);
      }
      std::vector<ProcessEntry> entries;
      for (const auto& p : table)
        entries.push_back(p.entry);
      bool found = false;
      for (const long id : offspring(entries, known, self)) {
        if (std::ranges::find(held, id, &Held::id) != held.end()) continue;
        Fd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, id, 0)));
        if (pidfd.get() < 0) continue; // ended since the sweep
        const auto now = read_stat(id);
        const auto then = std::ranges::find(table, id, [](const ProcessStat& p) { return p.entry.id; });
        if (!now || then == table.end() || now->started != then->started) continue; // the id is a new process's
        send_signal(pidfd.get(), SIGSTOP);
        held.push_back(Held{id, then->started, std::move(pidfd)});
        found = true;
      }
      if (!found) break;
    }
    for (const Held& h : held)
      send_signal(h.pidfd.get(), SIGKILL);
  }

  pid_t pid_;
  std::atomic<bool> killed_{false};
  asio::posix::stream_descriptor out_;
  asio::posix::stream_descriptor err_;
  asio::posix::stream_descriptor exit_;
};

// posix_spawn's attributes and file actions, released on every path.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    ::posix_spawnattr_init(&attr);
    ::posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

} // namespace

std::expected<std::unique_ptr<RunningChild>, int> start_child(const ChildCommand& command, asio::any_io_executor io,
                                                              std::atomic<std::uint64_t>&) {
  auto out = make_pipe();
  if (!out) return std::unexpected(out.error());
  auto err = make_pipe();
  if (!err) return std::unexpected(err.error());

  SpawnSetup setup;
  ::posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&setup.actions, out->second.get(), 1);
  ::posix_spawn_file_actions_adddup2(&setup.actions, err->second.get(), 2);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  // A session of its own, so a process group of its own too: nothing outside the child can join
  // either (a group only from inside its session, a session only by descent).
  ::posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  ::posix_spawnattr_setsigmask(&setup.attr, &none);
  ::posix_spawnattr_setsigdefault(&setup.attr, &defaults);

  std::string program = command.program.string();
  std::vector<char*> argv;
  argv.push_back(program.data());
  std::vector<std::string> arguments = command.arguments;
  for (auto& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::vector<std::string> inherited;
  for (char** e = environ; *e != nullptr; ++e)
    inherited.emplace_back(*e);
  std::vector<std::string> environment = merge_environment(inherited, command.environment, false);
  std::vector<char*> envp;
  for (auto& entry : environment)
    envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data());
  if (spawned != 0) return std::unexpected(spawned);
  out->second.reset();
  err->second.reset();

  Fd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  if (pidfd.get() < 0) {
    const int error = errno;
    ::killpg(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return std::unexpected(error);
  }
  return std::make_unique<LinuxChild>(io, pid, std::move(out->first), std::move(err->first), std::move(pidfd));
}

} // namespace lumbex::platform::detail
