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
