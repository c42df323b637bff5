#include "printer/commands/stored_qr.hpp"
#include "printer/commands/test_pages.hpp"

#include "support/escpos_text.hpp"
#include "support/test_paths.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

// Each page in full. The expected pages are written out in fixtures/escpos/test-page-<name>.txt, which the
// end-to-end tests compare with what the printer receives.
struct PageCase {
  const char* name;
  lumbex::EscPosBytes (*build)();
  std::size_t size;
};

std::string page_text(const char* name) {
  std::ifstream in(lumbex::testing::fixture_dir() / "escpos" / (std::string("test-page-") + name + ".txt"));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.name;
}

class TestPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(TestPages, AreBuiltByteForByte) {
  const PageCase& c = GetParam();
  const auto expected = escpos(page_text(c.name));
  ASSERT_EQ(expected.size(), c.size) << "the written page itself";
  const auto page = c.build();
  EXPECT_EQ(page.size(), c.size);
  EXPECT_EQ(hex_text(page), hex_text(expected));
}

INSTANTIATE_TEST_SUITE_P(Fixed, TestPages,
                         ::testing::Values(PageCase{"bilgi", lumbex::build_selftest_page, 12},
                                           PageCase{"serit", lumbex::build_capability_test_page, 416},
                                           PageCase{"turkce_font", lumbex::build_font_test_page, 387},
                                           PageCase{"turkce", lumbex::build_code_table_test_page, 335}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
