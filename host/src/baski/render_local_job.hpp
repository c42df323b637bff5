#pragma once
#include "baski/print_outcome.hpp"
#include "baski/yerel_istek.hpp"
#include "printer/goruntu/goruntu.hpp"

#include <expected>

namespace lumbex {

// The whole ESC/POS stream of a local label for a 384-dot printer: header with the chosen code
// table, each element in order (text lines, the one QR code), then the paper advance and the
// cut. Checks, the first failing one deciding (each GECERSIZ_ISTEK): 1 to 200 elements, a
// supported pairing of text encoding and table number, exactly one QR code, then each element
// as it is rendered.
std::expected<EscPosBytes, BaskiHatasi> render_local_job(const YerelIstek& request);

} // namespace lumbex
