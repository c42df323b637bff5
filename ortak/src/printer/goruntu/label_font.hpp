#pragma once
#include <span>

namespace lumbex {

// The label font, DejaVu Sans Bold 2.37, as the unchanged font file embedded at build time.
std::span<const unsigned char> label_font_data();

} // namespace lumbex
