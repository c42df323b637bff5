#pragma once
#include "printer/commands/print_data.hpp"

namespace lumbex {

// The fixed pages that show which ESC/POS features and Turkish character tables a printer
// supports. Each call builds the page afresh.

// Two stored QR symbols (module sizes 4 and 6), a page-mode row with text, a QR symbol and text
// side by side, the Turkish letters in code page 857 (table 13) and a cut test.
EscPosBytes build_capability_test_page();

// One Turkish sample line in six variants of font, emphasis and the place of the code-table
// command (table 61).
EscPosBytes build_font_test_page();

// The Turkish letters once per candidate code table (13, 3, 8, 61 and 102 for code page 857; 12,
// 48 and 79 for Windows-1254), each line labelled with its table.
EscPosBytes build_code_table_test_page();

// The printer's own status test print.
EscPosBytes build_selftest_page();

} // namespace lumbex
