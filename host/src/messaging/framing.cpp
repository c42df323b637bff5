#include "messaging/framing.hpp"

#include "text/utf.hpp"

#include <algorithm>
#include <array>

namespace lumbex {
namespace {

FrameError from_stream_error(std::error_code error) {
  return {error == unexpected_end_of_input() ? FrameError::Kind::end_of_input : FrameError::Kind::io};
}

} // namespace

std::expected<std::string, FrameError> read_message(BufferedInput& in, std::uint64_t max_message_size) {
  std::array<std::byte, 4> header{};
  if (auto got = in.read_exact(header); !got) return std::unexpected(from_stream_error(got.error()));
  const std::uint32_t length = static_cast<std::uint32_t>(header[0]) | (static_cast<std::uint32_t>(header[1]) << 8) |
                               (static_cast<std::uint32_t>(header[2]) << 16) |
                               (static_cast<std::uint32_t>(header[3]) << 24);
  const std::uint64_t limit = std::min(max_message_size, max_frame_size);
  if (length == 0 || length > limit) return std::unexpected(FrameError{FrameError::Kind::invalid_data});
  std::string body(length, '\0');
  if (auto got = in.read_exact(std::as_writable_bytes(std::span(body.data(), body.size()))); !got) {
    return std::unexpected(from_stream_error(got.error()));
  }
  if (!is_valid_utf8(body)) return std::unexpected(FrameError{FrameError::Kind::invalid_data});
  return body;
}

std::expected<void, std::error_code> write_message(BufferedOutput& out, std::string_view reply) {
  const auto length = static_cast<std::uint32_t>(reply.size());
  const std::array<std::byte, 4> header{
      static_cast<std::byte>(length & 0xFF), static_cast<std::byte>((length >> 8) & 0xFF),
      static_cast<std::byte>((length >> 16) & 0xFF), static_cast<std::byte>((length >> 24) & 0xFF)};
  if (auto put = out.write(header); !put) return put;
  if (auto put = out.write(std::as_bytes(std::span(reply.data(), reply.size()))); !put) return put;
  return out.flush();
}

} // namespace lumbex
