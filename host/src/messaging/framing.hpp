#pragma once
#include "messaging/byte_stream.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <system_error>

namespace lumbex {

// The largest frame in either direction: 1 MiB.
inline constexpr std::uint64_t max_frame_size = 1048576;

// Why a request frame could not be read. Every kind ends the message loop, silently: nothing
// reads more of a failure than its kind.
struct FrameError {
  enum class Kind { end_of_input, invalid_data, io };
  Kind kind;
};

// Reads one request frame: 4 length bytes (unsigned, little-endian), then exactly that many
// bytes of UTF-8 text. A length of 0 or above min(max_message_size, 1 MiB) is refused before
// any body byte is read or reserved.
std::expected<std::string, FrameError> read_message(BufferedInput& in, std::uint64_t max_message_size);

// Writes one reply frame: the length, the bytes, then a flush. The caller keeps the length
// at or below 1 MiB.
std::expected<void, std::error_code> write_message(BufferedOutput& out, std::string_view reply);

} // namespace lumbex
