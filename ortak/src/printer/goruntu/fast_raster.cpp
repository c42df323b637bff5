#include "printer/goruntu/fast_raster.hpp"

#include "printer/commands/raster_commands.hpp"
#include "printer/goruntu/placement.hpp"
#include "printer/goruntu/units.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

namespace lumbex {

namespace {

constexpr std::uint32_t max_group_rows = 255;

// A QR area in canvas dots, unrounded.
struct QrBox {
  float x;
  float y;
  float s;
  const std::vector<std::string>* moduller;
};

// The half-resolution rendering of one placed label.
class FastRaster {
public:
  FastRaster(const PlacedImage& placed, std::vector<QrBox> boxes)
      : canvas_(placed.canvas), boxes_(std::move(boxes)), half_width_(canvas_.width - canvas_.width / 2),
        half_height_(canvas_.height - canvas_.height / 2), half_stride_((half_width_ + 7) / 8),
        full_stride_(canvas_.row_bytes()) {
    qr_row_.resize(half_height_);
    for (std::uint32_t r = 0; r < half_height_; ++r)
      qr_row_[r] = is_qr_row(r);
    half_.assign(static_cast<std::size_t>(half_stride_) * half_height_, 0);
    for (std::uint32_t r = 0; r < half_height_; ++r) {
      if (qr_row_[r]) fill_half_row(r);
    }
    for (const auto& box : boxes_)
      redraw(box);
  }

  std::uint32_t half_height() const { return half_height_; }
  bool qr_row(std::uint32_t r) const { return qr_row_[r]; }
  std::uint32_t row_bytes(std::uint32_t r) const { return qr_row_[r] ? half_stride_ : full_stride_; }

  // Writes the printed row of half-row r into out (row_bytes(r) bytes); true when it holds black.
  bool printed_row(std::uint32_t r, std::uint8_t* out) const {
    if (qr_row_[r]) {
      const std::uint8_t* row = half_.data() + static_cast<std::size_t>(r) * half_stride_;
      std::copy(row, row + half_stride_, out);
    } else {
      const std::uint8_t* upper = canvas_.row(2 * r);
      std::copy(upper, upper + full_stride_, out);
      if (2 * r + 1 < canvas_.height) {
        const std::uint8_t* lower = canvas_.row(2 * r + 1);
        for (std::uint32_t i = 0; i < full_stride_; ++i)
          out[i] |= lower[i];
      }
    }
    return std::any_of(out, out + row_bytes(r), [](std::uint8_t v) { return v != 0; });
  }

private:
  bool is_qr_row(std::uint32_t r) const {
    const float top = static_cast<float>(2 * r);
    const float bottom = static_cast<float>(2 * r + 2);
    return std::any_of(boxes_.begin(), boxes_.end(),
                       [&](const QrBox& b) { return bottom > b.y - 1.0f && b.y + b.s + 1.0f > top; });
  }

  bool in_zone(std::uint32_t px, std::uint32_t py) const {
    const float fx = static_cast<float>(px);
    const float fy = static_cast<float>(py);
    return std::any_of(boxes_.begin(), boxes_.end(), [&](const QrBox& b) {
      return b.x - 1.0f <= fx && fx < b.x + b.s + 1.0f && b.y - 1.0f <= fy && fy < b.y + b.s + 1.0f;
    });
  }

  // A cell is black when at least two of its four dots are black, inside the canvas and outside
  // every QR zone.
  void fill_half_row(std::uint32_t r) {
    std::uint8_t* row = half_.data() + static_cast<std::size_t>(r) * half_stride_;
    for (std::uint32_t c = 0; c < half_width_; ++c) {
      int black = 0;
      for (std::uint32_t py = 2 * r; py < 2 * r + 2 && py < canvas_.height; ++py) {
        for (std::uint32_t px = 2 * c; px < 2 * c + 2 && px < canvas_.width; ++px) {
          if (canvas_.black(px, py) && !in_zone(px, py)) ++black;
        }
      }
      if (black >= 2) row[c >> 3] |= static_cast<std::uint8_t>(0x80u >> (c & 7));
    }
  }

  // Draws a QR code's modules whole, centred on its box; cells beyond the half bitmap are not
  // touched.
  void redraw(const QrBox& box) {
    const auto& rows = *box.moduller;
    const auto n = static_cast<std::uint32_t>(rows.size());
    if (n == 0) return;
    const float h = box.s * 0.5f;
    const std::uint64_t module = std::max<std::uint32_t>(saturating_u32(std::floor(h / static_cast<float>(n))), 2);
    const std::uint64_t size = module * n;
    const std::uint64_t half_size = size / 2;
    std::uint64_t x0 = saturating_u32((box.x + h) * 0.5f);
    x0 = x0 > half_size ? x0 - half_size : 0;
    x0 = std::min<std::uint64_t>(x0, half_width_ > size ? half_width_ - size : 0);
    std::uint64_t y0 = saturating_u32((box.y + h) * 0.5f);
    y0 = y0 > half_size ? y0 - half_size : 0;

    for (std::uint64_t i = 0; i < n; ++i) {
      const std::uint64_t row_start = y0 + i * module;
      if (row_start >= half_height_) break;
      const std::uint64_t row_end = std::min<std::uint64_t>(row_start + module, half_height_);
      const std::string& modules = rows[i];
      for (std::uint64_t j = 0; j < modules.size(); ++j) {
        if (modules[j] != '1') continue;
        const std::uint64_t col_start = x0 + j * module;
        if (col_start >= half_width_) break;
        const std::uint64_t col_end = std::min<std::uint64_t>(col_start + module, half_width_);
        for (std::uint64_t y = row_start; y < row_end; ++y) {
          std::uint8_t* row = half_.data() + y * half_stride_;
          for (std::uint64_t x = col_start; x < col_end; ++x)
            row[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
        }
      }
    }
  }

  const Canvas& canvas_;
  std::vector<QrBox> boxes_;
  std::uint32_t half_width_;
  std::uint32_t half_height_;
  std::uint32_t half_stride_;
  std::uint32_t full_stride_;
  std::vector<bool> qr_row_;
  std::vector<std::uint8_t> half_;
};

std::expected<EscPosBytes, std::string> fast_raster(const GreyImage& image, const BaskiOlcusu& measures,
                                                    const AltKisim& bottom, const std::vector<QrAlani>& areas) {
  const auto placed = scale_and_place_image(image, measures, 150);
  if (!placed) return std::unexpected(placed.error());

  const float scale = static_cast<float>(placed->image_width) / measures.css_genislik;
  const float left = static_cast<float>(placed->left_margin);
  std::vector<QrBox> boxes;
  boxes.reserve(areas.size());
  for (const auto& area : areas)
    boxes.push_back({area.x * scale + left, area.y * scale, area.boy * scale, &area.moduller});
  const FastRaster raster(*placed, std::move(boxes));

  std::vector<std::uint8_t> scratch(placed->canvas.row_bytes());
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  for (std::uint32_t r = 0; r < raster.half_height(); ++r) {
    if (raster.printed_row(r, scratch.data())) {
      first = r;
      break;
    }
  }
  for (std::uint32_t r = raster.half_height(); r-- > 0;) {
    if (raster.printed_row(r, scratch.data())) {
      last = r;
      break;
    }
  }

  EscPosBytes out{0x1B, 0x40};
  append_line_spacing_feed(out, css_to_dots(measures.ust_bosluk));
  std::uint32_t r = first;
  while (r <= last) {
    const bool qr = raster.qr_row(r);
    std::uint32_t end = r + 1;
    while (end <= last && end - r < max_group_rows && raster.qr_row(end) == qr)
      ++end;
    const std::uint32_t bytes = raster.row_bytes(r);
    append_raster_header(out, qr ? 3 : 2, static_cast<std::uint16_t>(bytes), static_cast<std::uint16_t>(end - r));
    for (; r < end; ++r) {
      const std::size_t at = out.size();
      out.resize(at + bytes);
      raster.printed_row(r, out.data() + at);
    }
  }
  const std::uint32_t margin = mm_to_dots(bottom.alt_bosluk_mm);
  const std::uint32_t advance = mm_to_dots(bottom.alt_ilerletme_mm);
  append_line_spacing_feed(out, margin > std::numeric_limits<std::uint32_t>::max() - advance
                                    ? std::numeric_limits<std::uint32_t>::max()
                                    : margin + advance);
  if (bottom.kagidi_kes) append_cut(out);
  return out;
}

} // namespace

std::expected<EscPosBytes, std::string> emit_fast_raster(const GreyImage& image, const BaskiOlcusu& measures,
                                                         const AltKisim& bottom, const std::vector<QrAlani>& areas) {
  try {
    return fast_raster(image, measures, bottom, areas);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(invalid_image_size_text));
  }
}

} // namespace lumbex
