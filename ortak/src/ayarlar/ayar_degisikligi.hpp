#pragma once
#include "json/value.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace lumbex {

// A revision-guarded partial change: the revision last read and the new whole values of
// top-level settings keys (an object; keys in ascending byte order).
struct AyarDegisikligi {
  std::string revizyon;
  json::Value alanlar;
};

// Reads a settings change from JSON text; the error is the reader's message and position.
std::expected<AyarDegisikligi, std::string> parse_ayar_degisikligi(std::string_view text);

} // namespace lumbex
