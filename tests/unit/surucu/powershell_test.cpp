// Which printer names may be handed to PowerShell.
#include "surucu/powershell.hpp"

#include <gtest/gtest.h>

namespace lumbex {
namespace {

// Only empty names and names holding control characters, the ASCII ones and the two-byte ones
// shown, are refused. PowerShell syntax, quotes, non-ASCII letters and emoji pass, since the name
// is handed over through an environment variable.
TEST(PowerShell, PrinterNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case cases[] = {
      {"POS-58", true},
      {"", false},
      {"POS\n58", false},
      {"POS\t58", false},
      {"POS\r", false},
      {"\x1F", false},
      {"a\x7F", false},
      {"a\xC2\x80", false},
      {"a\xC2\x9F", false},
      {"a\xC2\xA0", true},
      {"Ā yazıcı", true},
      {"\xC4\x80\xC5\x9F", true},
      {"'; Remove-Item -Recurse $env:X; \"", true},
      {"Yazıcı ğüşiöç 🖨", true},
  };
  for (const auto& c : cases) {
    const auto result = validate_printer_name(c.name);
    EXPECT_EQ(result.has_value(), c.valid) << c.name;
    if (!c.valid) {
      EXPECT_EQ(result.error(), "Yazıcı adı geçersiz.") << c.name;
    }
  }
}

} // namespace
} // namespace lumbex
