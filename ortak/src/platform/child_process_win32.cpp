#include "platform/child_process_detail.hpp"
#include "platform/wide_text_win32.hpp"

#include "text/utf.hpp"

#include <windows.h>

#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/windows/object_handle.hpp>
#include <asio/windows/stream_handle.hpp>

#include <array>
#include <atomic>
#include <span>
#include <string>
#include <vector>

namespace lumbex::platform::detail {
namespace {

// A kernel handle owned until it is closed or handed on.
class Handle {
public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  ~Handle() { reset(); }
  HANDLE get() const { return h_; }
  HANDLE release() { return std::exchange(h_, nullptr); }
  explicit operator bool() const { return h_ != nullptr; }
  void reset() {
    if (h_ != nullptr) ::CloseHandle(h_);
    h_ = nullptr;
  }

private:
  HANDLE h_ = nullptr;
};

// A pipe whose reading end is ours (overlapped, not inheritable) and whose writing end is
// inheritable, for the child's standard output or error.
struct Pipe {
  Handle ours;
  Handle theirs;
};

// `serial` gives the pipe a name no other pipe of this process has.
std::expected<Pipe, int> make_pipe(std::atomic<std::uint64_t>& serial) {
  const std::string name = "\\\\.\\pipe\\lumbex-child-" + std::to_string(::GetCurrentProcessId()) + "-" +
                           std::to_string(serial.fetch_add(1));
  const std::u16string wname = utf8_to_utf16z(name);
  Pipe pipe;
  pipe.ours = Handle(::CreateNamedPipeW(
      wide(wname), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 65536, 65536, 0, nullptr));
  if (!pipe.ours) return std::unexpected(static_cast<int>(::GetLastError()));
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  pipe.theirs =
      Handle(::CreateFileW(wide(wname), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!pipe.theirs) return std::unexpected(static_cast<int>(::GetLastError()));
  return pipe;
}

// The environment block: this process's variables with the added pairs, each entry ended by
// a NUL and the block by one more.
std::u16string environment_block(const EnvironmentPairs& added) {
  std::vector<std::string> inherited;
  if (wchar_t* block = ::GetEnvironmentStringsW()) {
    for (const wchar_t* p = block; *p != L'\0';) {
      std::u16string_view entry(reinterpret_cast<const char16_t*>(p));
      inherited.push_back(utf16_to_utf8(entry));
      p += entry.size() + 1;
    }
    ::FreeEnvironmentStringsW(block);
  }
  std::u16string out;
  for (const auto& entry : merge_environment(inherited, added, true))
    out += utf8_to_utf16z(entry); // keeps its NUL
  if (out.empty()) out.push_back(u'\0');
  out.push_back(u'\0');
  return out;
}

// The attribute list naming the only handles the child inherits.
class HandleList {
public:
  std::expected<void, int> init(std::array<HANDLE, 3>& handles) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!::InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
      list_ = nullptr;
      return std::unexpected(static_cast<int>(::GetLastError()));
    }
    if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                     handles.size() * sizeof(HANDLE), nullptr, nullptr))
      return std::unexpected(static_cast<int>(::GetLastError()));
    return {};
  }
  ~HandleList() {
    if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
  }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
  std::vector<unsigned char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

asio::awaitable<std::expected<std::size_t, int>> read_pipe(asio::windows::stream_handle& pipe, std::span<char> buffer) {
  asio::error_code ec;
  const std::size_t n = co_await pipe.async_read_some(asio::buffer(buffer.data(), buffer.size()),
                                                      asio::redirect_error(asio::use_awaitable, ec));
  if (n > 0) co_return n;
  // The writing ends were closed: the end of the output.
  if (ec == asio::error::broken_pipe || ec == asio::error::eof) co_return 0;
  if (ec) co_return std::unexpected(ec.value());
  co_return n;
}

// The child in a Job object that kills every process in it when its last handle closes.
class WindowsChild final : public RunningChild {
public:
  WindowsChild(asio::any_io_executor io, Handle job, Handle process, Handle out, Handle err)
      : job_(std::move(job)), out_(io, out.release()), err_(io, err.release()), process_(io, process.release()) {}

  ~WindowsChild() override { kill(); }

  asio::awaitable<std::expected<std::size_t, int>> read_some(Output output, std::span<char> buffer) override {
    return read_pipe(output == Output::out ? out_ : err_, buffer);
  }

  asio::awaitable<std::expected<std::int64_t, int>> wait_exit() override {
    asio::error_code ec;
    co_await process_.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return std::unexpected(ec.value());
    DWORD code = 0;
    if (!::GetExitCodeProcess(process_.native_handle(), &code))
      co_return std::unexpected(static_cast<int>(::GetLastError()));
    co_return static_cast<std::int64_t>(code);
  }

  void kill() noexcept override { ::TerminateJobObject(job_.get(), 1); }

private:
  Handle job_;
  asio::windows::stream_handle out_;
  asio::windows::stream_handle err_;
  asio::windows::object_handle process_;
};

} // namespace

std::expected<std::unique_ptr<RunningChild>, int> start_child(const ChildCommand& command, asio::any_io_executor io,
                                                              std::atomic<std::uint64_t>& pipe_serial) {
  auto fail = [] { return std::unexpected(static_cast<int>(::GetLastError())); };
  auto out = make_pipe(pipe_serial);
  if (!out) return std::unexpected(out.error());
  auto err = make_pipe(pipe_serial);
  if (!err) return std::unexpected(err.error());
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle null_input(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!null_input) return fail();

  Handle job(::CreateJobObjectW(nullptr, nullptr));
  if (!job) return fail();
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // Killed with its last handle; no breakaway flag, so nothing started inside can leave it.
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) return fail();

  std::array<HANDLE, 3> inherited{null_input.get(), out->theirs.get(), err->theirs.get()};
  HandleList handle_list;
  if (auto listed = handle_list.init(inherited); !listed) return std::unexpected(listed.error());

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = null_input.get();
  startup.StartupInfo.hStdOutput = out->theirs.get();
  startup.StartupInfo.hStdError = err->theirs.get();
  startup.lpAttributeList = handle_list.get();

  const std::wstring& native = command.program.native();
  const std::string program =
      utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(native.data()), native.size()));
  const std::u16string application = utf8_to_utf16z(program);
  std::u16string line = utf8_to_utf16z(windows_command_line(program, command.arguments));
  std::u16string environment = environment_block(command.environment);
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(wide(application), reinterpret_cast<wchar_t*>(line.data()), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED,
                        environment.data(), nullptr, &startup.StartupInfo, &info))
    return fail();
  Handle process(info.hProcess);
  Handle thread(info.hThread);
  // Into the job before its first instruction, so that nothing it starts escapes the job.
  if (!::AssignProcessToJobObject(job.get(), process.get())) {
    const int error = static_cast<int>(::GetLastError());
    ::TerminateProcess(process.get(), 1);
    return std::unexpected(error);
  }
  ::ResumeThread(thread.get());
  out->theirs.reset();
  err->theirs.reset();
  null_input.reset();
  return std::make_unique<WindowsChild>(io, std::move(job), std::move(process), std::move(out->ours),
                                        std::move(err->ours));
}

} // namespace lumbex::platform::detail
