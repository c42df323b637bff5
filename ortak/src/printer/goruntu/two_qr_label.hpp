#pragma once
#include "printer/goruntu/goruntu.hpp"

#include <expected>
#include <string>

namespace lumbex {

// The six texts of a two-QR label in the order the label takes them.
struct TwoQrLabelTexts {
  std::string title;
  std::string left_qr;
  std::string upper;
  std::string lower;
  std::string right_qr;
  std::string footer;
};

// The whole ESC/POS stream of a two-QR label: the title as a bold centred text line, a
// 384 × 100 picture of the left QR at (10, 0), the right QR at (274, 0) and the upper and lower
// texts centred between them at rows 30 and 55, sent as four raster bands, then the footer as
// a centred text line. No feed or cut of its own. Fails with the QR image's error (the left
// text first) or "InvalidFont".
std::expected<EscPosBytes, std::string> build_two_qr_label_job(const TwoQrLabelTexts& texts);

// The picture of the label (384 × 100 RGB) before it becomes raster bands.
std::expected<RgbImage, std::string> render_two_qr_picture(const TwoQrLabelTexts& texts);

} // namespace lumbex
