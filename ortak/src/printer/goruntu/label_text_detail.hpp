#pragma once
// Internal to label imaging (label_text.cpp) and its tests: the text drawing with its curves cut
// finer than draw_text cuts them.
#include "printer/goruntu/label_text.hpp"

#include <cstdint>
#include <string_view>

namespace lumbex::detail {

// draw_text with the observer, each quadratic curve of the glyph outlines cut into at least
// 2^curve_refinement times as many lines (up to a refinement of 4; draw_text uses 0). Tests
// draw with 1 to show that finer curves change no pixel of a label.
void draw_text(RgbImage& image, std::int32_t x, std::int32_t y, const LabelFont& font, std::string_view text,
               const CoverageObserver& observer, int curve_refinement);

} // namespace lumbex::detail
