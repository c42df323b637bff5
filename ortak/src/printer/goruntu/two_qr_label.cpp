/*
 * Draws two QR codes with two centred text lines between them onto a white 384 × 100 RGB picture,
 * then wraps that picture in an ESC/POS stream between a bold centred title line and a centred
 * footer line. render_two_qr_picture does the drawing and build_two_qr_label_job turns its result
 * into bytes. Errors pass through unchanged, in this order: the left QR, the right QR, then the
 * font.
 */
#include "printer/goruntu/two_qr_label.hpp"

#include "printer/commands/qr_commands.hpp"
#include "printer/commands/raster_bands.hpp"
#include "printer/goruntu/label_text.hpp"
#include "printer/goruntu/qr_symbol.hpp"

#include <algorithm>
#include <cstring>

namespace lumbex {
namespace {

constexpr std::uint32_t picture_width = 384;
constexpr std::uint32_t picture_height = 100;
// The middle column runs from x = 120 to 264, between the left QR starting at 10 and the right QR
// starting at 274.
constexpr std::int32_t middle_left = 120;
constexpr std::int32_t middle_width = 144;

// Copies an image onto the picture with its top-left corner at (x, y); what falls outside is
// dropped.
void copy_onto(RgbImage& picture, const RgbImage& image, std::uint32_t x, std::uint32_t y) {
  // An origin outside the picture copies nothing; otherwise the column and row counts are clipped
  // to what fits from (x, y).
  if (x >= picture.width || y >= picture.height) return;
  const std::uint32_t columns = std::min(image.width, picture.width - x);
  const std::uint32_t rows = std::min(image.height, picture.height - y);
  for (std::uint32_t r = 0; r < rows; ++r) {
    std::memcpy(picture.pixels.data() + ((static_cast<std::size_t>(y) + r) * picture.width + x) * 3,
                image.pixels.data() + static_cast<std::size_t>(r) * image.width * 3,
                static_cast<std::size_t>(columns) * 3);
  }
}

// Draws a text centred in the middle column with its line box at row y.
void draw_centred(RgbImage& picture, const LabelFont& font, std::string_view text, std::int32_t y) {
  const auto width = static_cast<std::int32_t>(measure_text(font, text));
  // For example, a text 100 dots wide starts at (144 − 100) / 2 + 120 = 142; a text wider than 144
  // gets a negative offset and starts left of 120.
  draw_text(picture, (middle_width - width) / 2 + middle_left, y, font, text);
}

} // namespace

std::expected<RgbImage, std::string> render_two_qr_picture(const TwoQrLabelTexts& texts) {
  auto left = render_qr_image(texts.left_qr);
  if (!left) return std::unexpected(std::move(left).error());
  auto right = render_qr_image(texts.right_qr);
  if (!right) return std::unexpected(std::move(right).error());
  RgbImage picture;
  picture.width = picture_width;
  picture.height = picture_height;
  // Three bytes per pixel, all 255, so every pixel not drawn over stays white.
  picture.pixels.assign(static_cast<std::size_t>(picture_width) * picture_height * 3, 255);
  copy_onto(picture, *left, 10, 0);
  copy_onto(picture, *right, 274, 0);
  // The font is parsed only after both QR images exist, so a QR error is reported even when the
  // font would also fail.
  auto font = parse_label_font();
  if (!font) return std::unexpected(std::move(font).error());
  draw_centred(picture, *font, texts.upper, 30);
  draw_centred(picture, *font, texts.lower, 55);
  return picture;
}

std::expected<EscPosBytes, std::string> build_two_qr_label_job(const TwoQrLabelTexts& texts) {
  auto picture = render_two_qr_picture(texts);
  if (!picture) return std::unexpected(std::move(picture).error());
  EscPosBytes out = build_text_line(texts.title, {.bold = true, .centred = true});
  // The 4 is the band count, so the picture goes out as four raster bands.
  const EscPosBytes bands = encode_raster_bands(*picture, 4);
  out.insert(out.end(), bands.begin(), bands.end());
  const EscPosBytes footer = build_text_line(texts.footer, {.bold = false, .centred = true});
  out.insert(out.end(), footer.begin(), footer.end());
  return out;
}

} // namespace lumbex
