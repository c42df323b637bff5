/*
 * Turns text into a QR Code picture for the label. encode_qr_symbol picks one segment mode from
 * the content's bytes and lets qrcodegen choose the version and the mask at level M.
 * label_module_size fits the symbol's side into a 100-pixel picture. render_qr_image runs the two
 * in turn and paints each module as a square of unit pixels. Every step reports failure as an
 * error string, so a caller gets either a whole image or one message.
 */
#include "printer/goruntu/qr_symbol.hpp"

#include <qrcodegen/qrcodegen.hpp>

#include <algorithm>

namespace lumbex {
namespace {

bool all_digits(std::span<const std::uint8_t> content) {
  return std::all_of(content.begin(), content.end(), [](std::uint8_t b) { return b >= '0' && b <= '9'; });
}

bool all_alphanumeric(std::span<const std::uint8_t> content) {
  constexpr std::string_view set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  return std::all_of(content.begin(), content.end(), [&](std::uint8_t b) {
    return b != 0 && set.find(static_cast<char>(b)) != std::string_view::npos;
  });
}

} // namespace

std::expected<QrSymbol, std::string> encode_qr_symbol(std::span<const std::uint8_t> content) {
  using qrcodegen::QrCode;
  using qrcodegen::QrSegment;
  std::vector<QrSegment> segments;
  if (!content.empty()) {
    // makeNumeric and makeAlphanumeric take a C string, so the bytes are copied into a std::string
    // first; a zero byte never reaches them, because both checks reject it.
    const std::string text(content.begin(), content.end());
    if (all_digits(content))
      segments.push_back(QrSegment::makeNumeric(text.c_str()));
    else if (all_alphanumeric(content))
      segments.push_back(QrSegment::makeAlphanumeric(text.c_str()));
    else
      segments.push_back(QrSegment::makeBytes(std::vector<std::uint8_t>(content.begin(), content.end())));
  }
  try {
    // The final false turns error-correction boosting off, so the level stays M even when the
    // chosen version has room for more; mask -1 lets the library pick the mask.
    const QrCode code =
        QrCode::encodeSegments(segments, QrCode::Ecc::MEDIUM, QrCode::MIN_VERSION, QrCode::MAX_VERSION, -1, false);
    QrSymbol symbol;
    symbol.version = code.getVersion();
    symbol.size = code.getSize();
    // Modules are stored row by row at index y * size + x, the layout QrSymbol::dark reads.
    symbol.modules.resize(static_cast<std::size_t>(symbol.size) * static_cast<std::size_t>(symbol.size));
    for (int y = 0; y < symbol.size; ++y)
      for (int x = 0; x < symbol.size; ++x)
        symbol.modules[static_cast<std::size_t>(y) * static_cast<std::size_t>(symbol.size) +
                       static_cast<std::size_t>(x)] = code.getModule(x, y);
    return symbol;
  } catch (const qrcodegen::data_too_long&) {
    return std::unexpected(std::string(qr_symbol_too_long_text));
  } catch (const std::length_error&) {
    // A segment longer than the encoder can count: too long as well.
    return std::unexpected(std::string(qr_symbol_too_long_text));
  }
}

std::expected<int, std::string> label_module_size(int n) {
  constexpr int picture = 100;
  if (n > picture) return std::unexpected(std::string(qr_symbol_too_big_text));
  // The ceiling of 100 / (n + 8): the smallest unit at which the symbol plus four quiet modules on
  // each side reaches 100 pixels. For n = 21 it is 128 / 29 = 4, and 84 pixels fit. For n = 57 it
  // is 164 / 65 = 2, but 114 pixels pass 100, so unit becomes 100 / 57 = 1.
  int unit = std::max(1, (picture + (n + 8) - 1) / (n + 8));
  if (unit * n > picture) unit = picture / n;
  return unit;
}

std::expected<RgbImage, std::string> render_qr_image(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto symbol = encode_qr_symbol(std::span<const std::uint8_t>(bytes, text.size()));
  if (!symbol) return std::unexpected(std::move(symbol).error());
  auto unit = label_module_size(symbol->size);
  if (!unit) return std::unexpected(std::move(unit).error());
  const auto side = static_cast<std::uint32_t>(*unit * symbol->size);
  RgbImage image;
  image.width = side;
  image.height = side;
  // Every pixel starts white (three bytes of 255), and only the dark modules are overwritten. With
  // unit 4, pixel (10, 3) reads module (2, 0).
  image.pixels.assign(static_cast<std::size_t>(side) * side * 3, 255);
  for (std::uint32_t y = 0; y < side; ++y) {
    for (std::uint32_t x = 0; x < side; ++x) {
      if (!symbol->dark(static_cast<int>(x) / *unit, static_cast<int>(y) / *unit)) continue;
      std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * side + x) * 3;
      p[0] = p[1] = p[2] = 0;
    }
  }
  return image;
}

} // namespace lumbex
