/*
 * Builds ESC/POS print jobs from a grey image. The image is scaled and placed on a canvas, and its
 * rows are sent as GS v 0 raster blocks of at most 255 rows. The label job keeps only the span of
 * rows that hold a nonzero byte. It leaves out rows the previous label already printed ahead, and
 * it can print the start of the next label's fixed header inside the bottom advance. The feed job
 * sends the whole canvas as bands. The public entry points turn an allocation failure inside
 * either job into the invalid-size error.
 */
#include "printer/goruntu/raster.hpp"

#include "printer/commands/raster_bands.hpp"
#include "printer/commands/raster_commands.hpp"
#include "printer/goruntu/placement.hpp"
#include "printer/goruntu/units.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace lumbex {

namespace {

constexpr std::uint32_t max_block_rows = 255;

std::uint32_t saturating_sub(std::uint32_t a, std::uint32_t b) {
  return a > b ? a - b : 0;
}

std::uint32_t saturating_add(std::uint32_t a, std::uint32_t b) {
  return b > std::numeric_limits<std::uint32_t>::max() - a ? std::numeric_limits<std::uint32_t>::max() : a + b;
}

bool row_has_black(const Canvas& canvas, std::uint32_t y) {
  const std::uint8_t* row = canvas.row(y);
  return std::any_of(row, row + canvas.row_bytes(), [](std::uint8_t v) { return v != 0; });
}

std::expected<LabelRaster, std::string> label_raster(const GreyImage& image, const BaskiOlcusu& measures,
                                                     const AltKisim& bottom, const SabitUstKisim& header) {
  auto placed = scale_and_place_image(image, measures, 150);
  if (!placed) return std::unexpected(placed.error());
  const Canvas& canvas = placed->canvas;
  const std::uint32_t bytes_per_row = canvas.row_bytes();

  // With no nonzero row on the canvas, first and last both stay 0, so row 0 alone is treated as
  // the drawing.
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  for (std::uint32_t y = 0; y < canvas.height; ++y) {
    if (row_has_black(canvas, y)) {
      first = y;
      break;
    }
  }
  for (std::uint32_t y = canvas.height; y-- > 0;) {
    if (row_has_black(canvas, y)) {
      last = y;
      break;
    }
  }

  const float header_px = std::max(header.sabit_ust_px, 0.0f);
  // The fixed header's height in canvas rows, scaled by image width over CSS width. For example,
  // 40 px at 576 / 288 gives 80 rows.
  const std::uint32_t fixed = rounded_u32(static_cast<float>(placed->image_width) * header_px / measures.css_genislik);
  // Header rows that lie after the first printed row, capped by the printed span. For example,
  // first 10, fixed 80 and last 500 give min(491, 70) = 70.
  const std::uint32_t avail = std::min(last - first + 1, saturating_sub(fixed, first));
  // Rows already printed ahead by the previous label, never more than the header rows available.
  const std::uint32_t skip = std::min(header.satir, avail);

  LabelRaster label;
  EscPosBytes& out = label.bytes;
  append_bytes(out, {0x1B, 0x40});
  // With nothing printed ahead, the top margin and the whole span go out. Otherwise the top margin
  // is left out and only the rows after the skipped ones follow; nothing is sent when every row
  // was skipped.
  if (skip == 0) {
    emit_blank_raster(out, bytes_per_row, css_to_dots(measures.ust_bosluk));
    emit_raster_rows(out, canvas, first, last - first + 1);
  } else if (first + skip <= last) {
    emit_raster_rows(out, canvas, first + skip, last + 1 - (first + skip));
  }

  const std::uint32_t advance = mm_to_dots(bottom.alt_ilerletme_mm);
  const std::uint32_t extra = mm_to_dots(bottom.alt_bosluk_mm);
  std::uint32_t pre = 0;
  if (header.on_baski) {
    // Up to advance minus 8 dots of the next header are printed inside the bottom advance, and the
    // rest of the advance plus the extra gap goes first. For example, advance 100 and avail 70
    // give pre 70 and gap 30 + extra. An advance below 8 gives pre 0.
    pre = std::min(saturating_sub(advance, 8), avail);
    const std::uint32_t gap = saturating_add(advance - pre, extra);
    // Once any header rows follow, the gap has to be blank raster; a feed command is used only
    // when nothing is printed ahead and komutla_ilerlet asks for it.
    if (pre > 0 || !bottom.komutla_ilerlet) {
      emit_blank_raster(out, bytes_per_row, gap);
      if (pre > 0) emit_raster_rows(out, canvas, first, pre);
    } else {
      append_line_spacing_feed(out, gap);
    }
  } else {
    const std::uint32_t gap = saturating_add(advance, extra);
    if (bottom.komutla_ilerlet) {
      append_line_spacing_feed(out, gap);
    } else {
      emit_blank_raster(out, bytes_per_row, gap);
    }
  }
  if (bottom.kagidi_kes) append_cut(out);
  // Reported so the caller knows how many of the next label's header rows are already on paper.
  label.printed_ahead = pre;
  return label;
}

std::expected<EscPosBytes, std::string> feed_raster_job(const GreyImage& image, const BaskiOlcusu& measures) {
  auto placed = scale_and_place_image(image, measures, 128);
  if (!placed) return std::unexpected(placed.error());
  EscPosBytes out{0x1B, 0x40};
  // This job feeds the top margin with ESC J rather than sending blank raster rows.
  append_esc_j_feed(out, css_to_dots(measures.ust_bosluk));
  const EscPosBytes bands = encode_raster_bands(placed->canvas, 1);
  out.insert(out.end(), bands.begin(), bands.end());
  append_feed_and_cut(out);
  return out;
}

} // namespace

// Zero rows append nothing. 600 rows go as blocks of 255, 255 and 90, each with its own header and
// all-zero bytes.
void emit_blank_raster(EscPosBytes& out, std::uint32_t bytes_per_row, std::uint32_t rows) {
  while (rows > 0) {
    const std::uint32_t block = std::min(rows, max_block_rows);
    append_raster_header(out, 0, static_cast<std::uint16_t>(bytes_per_row), static_cast<std::uint16_t>(block));
    out.resize(out.size() + static_cast<std::size_t>(bytes_per_row) * block, 0);
    rows -= block;
  }
}

// Each block is copied as one run from canvas.row(first), so canvas rows must lie back to back in
// memory.
void emit_raster_rows(EscPosBytes& out, const Canvas& canvas, std::uint32_t first, std::uint32_t count) {
  const std::uint32_t bytes_per_row = canvas.row_bytes();
  while (count > 0) {
    const std::uint32_t block = std::min(count, max_block_rows);
    append_raster_header(out, 0, static_cast<std::uint16_t>(bytes_per_row), static_cast<std::uint16_t>(block));
    const std::uint8_t* rows = canvas.row(first);
    out.insert(out.end(), rows, rows + static_cast<std::size_t>(bytes_per_row) * block);
    first += block;
    count -= block;
  }
}

// Allocation failures anywhere in building the job come back as the invalid-size error instead of
// an exception.
std::expected<LabelRaster, std::string> emit_label_raster(const GreyImage& image, const BaskiOlcusu& measures,
                                                          const AltKisim& bottom, const SabitUstKisim& header) {
  try {
    return label_raster(image, measures, bottom, header);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(invalid_image_size_text));
  }
}

std::expected<EscPosBytes, std::string> emit_feed_raster_job(const GreyImage& image, const BaskiOlcusu& measures) {
  try {
    return feed_raster_job(image, measures);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string(invalid_image_size_text));
  }
}

} // namespace lumbex
