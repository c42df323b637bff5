#pragma once
#include <cstddef>
#include <expected>
#include <span>
#include <string_view>
#include <system_error>

namespace lumbex::platform {

// Puts the standard streams into the state the framing needs: binary on Windows (no LF to
// CRLF, no end of input at byte 0x1A), SIGPIPE ignored on Linux so that writing to a closed
// pipe is an error instead of the end of the process. Called once at start-up.
void prepare_standard_streams();

// Reads at most buffer.size() bytes of standard input as they arrive, unbuffered. Returns the
// number read; 0 means end of input (also when the process has no standard input, or the
// writing end of a pipe was closed).
std::expected<std::size_t, std::error_code> read_standard_input(std::span<std::byte> buffer);

// Writes all bytes to standard output, unbuffered. A process without a standard output
// counts the bytes as written.
std::expected<void, std::error_code> write_standard_output(std::span<const std::byte> bytes);

// Writes UTF-8 text to standard error as it is (on a Windows console as wide text);
// failures are ignored.
void write_standard_error(std::string_view text);

} // namespace lumbex::platform
