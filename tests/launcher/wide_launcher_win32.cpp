// Starts a program with environment and registry values that a Unix parent cannot hand over:
// Wine turns the bytes of a Unix environment into valid UTF-16, so a value holding an unpaired
// surrogate has to be made on the Windows side.
//
//   wide_launcher [set NAME VALUE]... [reg 32|64 SUBKEY VALUE]... -- PROGRAM [ARGUMENT]...
//
// `set` puts VALUE into the environment the program inherits; `reg` creates the key
// HKEY_CURRENT_USER\SUBKEY in the given registry view, writes VALUE as its default REG_SZ value
// and deletes the key again when the program has ended (a key that was there before stays). In
// VALUE and in each ARGUMENT, "\u{HEX}" stands for the one UTF-16 unit HEX (so "\u{d800}" is
// an unpaired surrogate); every other character is taken as it is. With `reg`, the launcher
// holds the lock file that the unit tests of the real registry hold (lumbex-real-registry.lock in
// the temporary folder) from before the first write to after the last delete. The program gets
// the launcher's standard handles, and its exit code is the launcher's.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// VALUE with each "\u{HEX}" replaced by its UTF-16 unit.
std::wstring decode_units(const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, L"\\u{") == 0) {
      const std::size_t end = text.find(L'}', i + 3);
      if (end != std::wstring::npos && end > i + 3 && end - i - 3 <= 4) {
        out += static_cast<wchar_t>(std::wcstoul(text.substr(i + 3, end - i - 3).c_str(), nullptr, 16));
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// One argument quoted for CommandLineToArgvW and the C runtime.
std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  out += L'"';
  return out;
}

int fail(const wchar_t* what) {
  std::fwprintf(stderr, L"wide_launcher: %ls failed (%lu)\n", what, ::GetLastError());
  return 125;
}

REGSAM view_flag(const std::wstring& view) {
  return view == L"32" ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
}

// A key this launcher made, deleted when the program has ended.
struct MadeKey {
  std::wstring subkey;
  REGSAM view = 0;
};

bool write_default_value(const std::wstring& view, const std::wstring& subkey, const std::wstring& value,
                         std::vector<MadeKey>& made) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view_flag(view), nullptr,
                        &key, &disposition) != ERROR_SUCCESS)
    return false;
  if (disposition == REG_CREATED_NEW_KEY) made.push_back({subkey, view_flag(view)});
  const auto size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  const LONG status = ::RegSetValueExW(key, L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), size);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS;
}

void delete_made_keys(const std::vector<MadeKey>& made) {
  for (auto it = made.rbegin(); it != made.rend(); ++it)
    ::RegDeleteKeyExW(HKEY_CURRENT_USER, it->subkey.c_str(), it->view, 0);
}

// Takes the lock file of the tests that change the real registry; held until the process ends.
bool lock_real_registry() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, folder);
  if (n == 0 || n > MAX_PATH) return false;
  const std::wstring path = std::wstring(folder) + L"lumbex-real-registry.lock";
  const HANDLE file =
      ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED whole{};
  return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != 0;
}

} // namespace

int main() {
  int count = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::wstring> args(argv + 1, argv + count);
  ::LocalFree(argv);

  std::vector<MadeKey> made;
  bool locked = false;
  std::size_t i = 0;
  for (; i < args.size() && args[i] != L"--"; ++i) {
    if (args[i] == L"set" && i + 2 < args.size()) {
      if (!::SetEnvironmentVariableW(args[i + 1].c_str(), decode_units(args[i + 2]).c_str()))
        return fail(L"SetEnvironmentVariableW");
      i += 2;
    } else if (args[i] == L"reg" && i + 3 < args.size()) {
      if (!locked && !(locked = lock_real_registry())) return fail(L"LockFileEx");
      if (!write_default_value(args[i + 1], args[i + 2], decode_units(args[i + 3]), made))
        return fail(L"RegSetValueExW");
      i += 3;
    } else {
      std::fwprintf(stderr, L"wide_launcher: unknown option %ls\n", args[i].c_str());
      return 126;
    }
  }
  if (i + 1 >= args.size()) return 126;

  std::wstring line;
  for (std::size_t j = i + 1; j < args.size(); ++j)
    line += (j > i + 1 ? L" " : L"") + quoted(j > i + 1 ? decode_units(args[j]) : args[j]);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(args[i + 1].c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &info)) {
    const int status = fail(L"CreateProcessW");
    delete_made_keys(made);
    return status;
  }
  ::CloseHandle(info.hThread);
  ::WaitForSingleObject(info.hProcess, INFINITE);
  DWORD code = 1;
  ::GetExitCodeProcess(info.hProcess, &code);
  ::CloseHandle(info.hProcess);
  delete_made_keys(made);
  return static_cast<int>(code);
}
