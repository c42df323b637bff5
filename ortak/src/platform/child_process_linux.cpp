#include "platform/child_process_detail.hpp"

#include <asio/posix/stream_descriptor.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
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

// The child leads a process group of its own; it stays unreaped (a zombie after its end) until
// this object goes, so its process id, which names the group, cannot be reused while we may
// still signal the group.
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
    return read_pipe(output == Output::out ? out_ : err_, buffer);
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

  void kill() noexcept override { ::killpg(pid_, SIGKILL); }

private:
  pid_t pid_;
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

std::expected<std::unique_ptr<RunningChild>, int> start_child(const ChildCommand& command, asio::any_io_executor io) {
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
  ::posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  ::posix_spawnattr_setpgroup(&setup.attr, 0);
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
