#include "support/child_process.hpp"

#include "text/utf.hpp"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace lumbex::testing {

ChildProcess::ChildProcess(const std::string& gtest_filter) {
  std::wstring self(32768, L'\0');
  const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  if (n == 0 || n >= self.size()) std::abort();
  self.resize(n);
  const std::u16string filter = utf8_to_utf16z("--gtest_filter=" + gtest_filter);
  std::wstring command = L"\"" + self + L"\" " + reinterpret_cast<const wchar_t*>(filter.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(self.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    std::abort();
  ::CloseHandle(info.hThread);
  handle_ = reinterpret_cast<long long>(info.hProcess);
}

ChildProcess::~ChildProcess() {
  if (!done_) {
    kill();
    wait();
  }
  ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

int ChildProcess::wait() {
  if (done_) return exit_code_;
  const HANDLE process = reinterpret_cast<HANDLE>(handle_);
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process, &code);
  done_ = true;
  exit_code_ = static_cast<int>(code);
  return exit_code_;
}

void ChildProcess::kill() {
  if (!done_) ::TerminateProcess(reinterpret_cast<HANDLE>(handle_), 137);
}

} // namespace lumbex::testing
