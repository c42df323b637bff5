#pragma once
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace lumbex {

// Decodes strict standard base64 (padded to a multiple of four, at most "==", no white
// space); the leftover bits of the last group are dropped.
std::expected<std::vector<std::uint8_t>, std::string> decode_base64_image(std::string_view text);

} // namespace lumbex
