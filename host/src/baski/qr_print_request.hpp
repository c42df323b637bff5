#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumbex {

// A print_qr request, read leniently from the request's data.
struct QrPrintRequest {
  // The QR content, sent as its UTF-8 bytes.
  std::string data;
  // QR model and error-correction letter: used over Bluetooth only.
  std::uint8_t model = 2;
  // Module size in dots.
  std::uint8_t size = 4;
  char32_t error_correction = U'L';
  // The ESC a alignment byte (0 left, 1 centre, 2 right).
  std::uint8_t alignment = 1;

  bool operator==(const QrPrintRequest&) const = default;
};

// Reads a print_qr data text; never fails. A text that is not a JSON object is the content
// itself; in an object a missing or non-text "data" makes the whole text the content, and a
// number field that is not a non-negative integer keeps its default (others keep their low
// eight bits).
QrPrintRequest parse_qr_print_request(std::string_view text);

// True when a QR content is empty or holds only Unicode white space (the virtual printer's
// QR prints refuse such content).
bool is_blank_qr_content(std::string_view content);

// The content as the bytes that go into the store command.
inline std::span<const std::uint8_t> qr_content_bytes(const std::string& content) {
  return {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()};
}

} // namespace lumbex
