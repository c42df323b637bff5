#pragma once
#include "printer/commands/print_data.hpp"

#include <cstdint>
#include <string_view>

namespace lumbex {

// The printer's own QR symbol for `data` (at most 252 bytes; callers keep it to 100): five GS ( k
// commands for model 2, module size `module` dots, error correction level M, the stored data and
// print. 41 bytes plus the data. The program appends these commands with append_qr_commands;
// tests use this form to pin their bytes.
EscPosBytes build_qr_commands(std::string_view data, std::uint8_t module);

// Appends the same commands to `out`.
void append_qr_commands(EscPosBytes& out, std::string_view data, std::uint8_t module);

} // namespace lumbex
