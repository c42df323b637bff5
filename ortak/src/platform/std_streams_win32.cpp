#include "platform/std_streams.hpp"

#include "text/utf.hpp"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include <algorithm>

namespace lumbex::platform {
namespace {

// A standard handle that the process really has (a process may be started without one).
HANDLE usable_std_handle(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

constexpr DWORD max_chunk = 1u << 30;

} // namespace

void prepare_standard_streams() {
  // The frames go through the raw handles below; the C runtime's streams are switched to
  // binary too, so that nothing written through them is translated.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

std::expected<std::size_t, std::error_code> read_standard_input(std::span<std::byte> buffer) {
  const HANDLE handle = usable_std_handle(STD_INPUT_HANDLE);
  if (handle == nullptr) return 0;
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), max_chunk));
  if (::ReadFile(handle, buffer.data(), want, &got, nullptr)) return got;
  const DWORD error = ::GetLastError();
  // The writing end of the pipe was closed, or the process has no usable input: end of input.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_INVALID_HANDLE) return 0;
  return std::unexpected(std::error_code(static_cast<int>(error), std::system_category()));
}

std::expected<void, std::error_code> write_standard_output(std::span<const std::byte> bytes) {
  const HANDLE handle = usable_std_handle(STD_OUTPUT_HANDLE);
  if (handle == nullptr) return {};
  while (!bytes.empty()) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), max_chunk));
    if (!::WriteFile(handle, bytes.data(), want, &put, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_INVALID_HANDLE) return {}; // no usable output: the bytes count as written
      return std::unexpected(std::error_code(static_cast<int>(error), std::system_category()));
    }
    if (put == 0) return std::unexpected(std::make_error_code(std::errc::io_error));
    bytes = bytes.subspan(put);
  }
  return {};
}

void write_standard_error(std::string_view text) {
  const HANDLE handle = usable_std_handle(STD_ERROR_HANDLE);
  if (handle == nullptr || text.empty()) return;
  DWORD mode = 0;
  if (::GetConsoleMode(handle, &mode)) {
    // A console shows wide text; UTF-8 bytes would appear in the console's code page.
    const std::u16string wide = utf8_to_utf16z(text);
    DWORD written = 0;
    ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size() - 1), &written, nullptr);
    return;
  }
  while (!text.empty()) {
    DWORD put = 0;
    if (!::WriteFile(handle, text.data(), static_cast<DWORD>(std::min<std::size_t>(text.size(), max_chunk)), &put,
                     nullptr) ||
        put == 0)
      return;
    text.remove_prefix(put);
  }
}

} // namespace lumbex::platform
