#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace lumbex {

// A 32-bit float to an unsigned 32-bit integer, toward zero: negative values and NaN give 0,
// values of 2^32 or more the largest value.
inline std::uint32_t saturating_u32(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

// Rounded to the nearest integer, halves away from zero, then saturated.
inline std::uint32_t rounded_u32(float value) {
  return saturating_u32(std::round(value));
}

// CSS pixels (1/96 inch) to printer dots (1/203 inch): value × 203 ÷ 96 in 32-bit floats,
// truncated.
inline std::uint32_t css_to_dots(float css) {
  return saturating_u32(css * 203.0f / 96.0f);
}

// Millimetres to printer dots: round(value × 203 ÷ 25.4) in 32-bit floats.
inline std::uint32_t mm_to_dots(float mm) {
  return rounded_u32(mm * 203.0f / 25.4f);
}

} // namespace lumbex
