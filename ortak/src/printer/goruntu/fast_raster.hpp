#pragma once
#include "printer/goruntu/goruntu.hpp"

#include <expected>
#include <string>
#include <vector>

namespace lumbex {

// The fast label job: ordinary rows merged in pairs and printed at double height, rows that
// cross a QR area at half resolution printed at quadruple size with the QR codes redrawn whole
// from their module rows, line-spacing feeds for the margins and the cut. Fails only for a
// placement beyond the canvas bound or when memory runs out.
std::expected<EscPosBytes, std::string> emit_fast_raster(const GreyImage& image, const BaskiOlcusu& measures,
                                                         const AltKisim& bottom, const std::vector<QrAlani>& areas);

} // namespace lumbex
