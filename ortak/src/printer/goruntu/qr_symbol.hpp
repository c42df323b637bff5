#pragma once
#include "printer/goruntu/goruntu.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumbex {

// One QR Code symbol (model 2): its version and its modules, `size` per side, row by row,
// true for dark.
struct QrSymbol {
  int version = 0;
  int size = 0;
  std::vector<bool> modules;

  bool dark(int x, int y) const {
    return modules[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
  }
};

// The encoder's error for content beyond version 40 at level M.
inline constexpr std::string_view qr_symbol_too_long_text = "data too long";

// The label's error for a symbol of more than 100 modules per side: no module size fits it
// into the label's 100-pixel picture.
inline constexpr std::string_view qr_symbol_too_big_text = "QR kodu etikete sığmıyor";

// Encodes bytes as a QR Code symbol at level M (never raised), in the smallest version that
// holds them: one numeric segment when every byte is a digit, one alphanumeric segment when
// every byte is in that set, else one byte segment; no segment for empty content. The mask
// follows the standard's penalty rules.
std::expected<QrSymbol, std::string> encode_qr_symbol(std::span<const std::uint8_t> content);

// The module size of a symbol of n modules per side on the label: the smallest at which the
// symbol with a four-module quiet zone is 100 pixels wide or more, made smaller when the
// symbol itself would then pass 100 pixels; an error beyond 100 modules.
std::expected<int, std::string> label_module_size(int modules_per_side);

// The QR image of a text's bytes for the label: module size as label_module_size, dark
// modules black, light ones white, no quiet zone.
std::expected<RgbImage, std::string> render_qr_image(std::string_view text);

} // namespace lumbex
