// The stored QR commands (GS ( k): model, module size, error correction level, the data stored, print.
#include "printer/commands/stored_qr.hpp"

#include "support/escpos_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using lumbex::testing::escpos;
using lumbex::testing::hex_text;

TEST(StoredQr, AbcAtModuleFour) {
  const auto expected = escpos("1D 28 6B 04 00 31 41 32 00 | 1D 28 6B 03 00 31 43 04 | 1D 28 6B 03 00 31 45 31 |"
                               "1D 28 6B 06 00 31 50 30 41 42 43 | 1D 28 6B 03 00 31 51 30");
  EXPECT_EQ(hex_text(lumbex::build_qr_commands("ABC", 4)), hex_text(expected));
  EXPECT_EQ(expected.size(), 44u);
}

TEST(StoredQr, HundredBytesFillTheStoreLength) {
  const std::string data(100, 'Z');
  const auto qr = lumbex::build_qr_commands(data, 8);
  ASSERT_EQ(qr.size(), 141u);
  EXPECT_EQ(hex_text({qr.begin() + 16, qr.begin() + 17}), "08");
  EXPECT_EQ(hex_text({qr.begin() + 25, qr.begin() + 33}), "1D 28 6B 67 00 31 50 30");
  EXPECT_EQ(hex_text({qr.end() - 8, qr.end()}), "1D 28 6B 03 00 31 51 30");
}

} // namespace
