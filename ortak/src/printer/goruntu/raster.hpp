#pragma once
#include "printer/goruntu/goruntu.hpp"

#include <cstdint>
#include <expected>
#include <string>

namespace lumbex {

// Appends blank raster rows of B bytes each, as GS v 0 blocks of at most 255 rows.
void emit_blank_raster(EscPosBytes& out, std::uint32_t bytes_per_row, std::uint32_t rows);

// Appends rows of the canvas from the first row on as GS v 0 blocks of at most 255 rows.
void emit_raster_rows(EscPosBytes& out, const Canvas& canvas, std::uint32_t first, std::uint32_t count);

// The bytes of a label printed with emit_label_raster and the count of the next label's
// header rows printed ahead after it.
struct LabelRaster {
  EscPosBytes bytes;
  std::uint32_t printed_ahead = 0;
};

// The label job of the ESC/POS method: only the rows that hold black, the top margin, the
// bottom advance (optionally carrying the next label's fixed header) and the cut. Fails only
// for a placement beyond the canvas bound or when memory runs out.
std::expected<LabelRaster, std::string> emit_label_raster(const GreyImage& image, const BaskiOlcusu& measures,
                                                          const AltKisim& bottom, const SabitUstKisim& header);

// The label job of the image method: the top margin as ESC J feeds, the label as raster bands,
// three line feeds and the cut.
std::expected<EscPosBytes, std::string> emit_feed_raster_job(const GreyImage& image, const BaskiOlcusu& measures);

} // namespace lumbex
