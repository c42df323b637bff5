#include "fakes/fake_spooler.hpp"
#include "printer/print_raw.hpp"

#include <gtest/gtest.h>

namespace {

using lumbex::SpoolerError;
using lumbex::testing::FakeSpooler;

const std::vector<std::uint8_t> five_bytes{0x1B, 0x40, 0x41, 0x0A, 0x1D};
const std::string not_accepted = "Yazıcı veriyi tamamen kabul etmedi; baskı otomatik tekrarlanmadı.";

struct RawCase {
  const char* name;
  std::map<std::string, std::uint32_t> fail;
  std::deque<std::uint32_t> accepts;
  std::vector<std::string> calls;
  std::optional<SpoolerError> error;
};

void PrintTo(const RawCase& c, std::ostream* os) {
  *os << c.name;
}

class PrintRawSteps : public ::testing::TestWithParam<RawCase> {};

TEST_P(PrintRawSteps, MakesExactlyTheseCalls) {
  const RawCase& c = GetParam();
  FakeSpooler spooler;
  spooler.fail = c.fail;
  spooler.write_accepts = c.accepts;
  const auto result = lumbex::print_raw(spooler, "POS-58 Yazıcı", five_bytes);
  EXPECT_EQ(spooler.calls, c.calls);
  if (c.error) {
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), *c.error);
  } else {
    EXPECT_TRUE(result.has_value());
    EXPECT_EQ(spooler.written, std::string(five_bytes.begin(), five_bytes.end()));
  }
}

const std::string open = "OpenPrinterW(POS-58 Yazıcı)";
const std::string doc = "StartDocPrinterW(77,Lumbex Deroro,RAW)";
const std::string page = "StartPagePrinter(77)";
const std::string abort_ = "AbortPrinter(77)";
const std::string close_ = "ClosePrinter(77)";

INSTANTIATE_TEST_SUITE_P(
    Spooler, PrintRawSteps,
    ::testing::Values(
        RawCase{"whole_document",
                {},
                {},
                {open, doc, page, "WritePrinter(77,5)", "EndPagePrinter(77)", "EndDocPrinter(77)", close_},
                {}},
        RawCase{"partial_writes_continue",
                {},
                {2, 1, 2},
                {open, doc, page, "WritePrinter(77,5)", "WritePrinter(77,3)", "WritePrinter(77,2)",
                 "EndPagePrinter(77)", "EndDocPrinter(77)", close_},
                {}},
        RawCase{"open_fails", {{"OpenPrinterW", 1801}}, {}, {open}, SpoolerError::os(1801)},
        RawCase{"start_doc_fails_closes_without_abort",
                {{"StartDocPrinterW", 5}},
                {},
                {open, doc, close_},
                SpoolerError::os(5)},
        RawCase{"start_page_fails_aborts",
                {{"StartPagePrinter", 6}},
                {},
                {open, doc, page, abort_, close_},
                SpoolerError::os(6)},
        RawCase{"write_fails_aborts",
                {{"WritePrinter", 1167}},
                {},
                {open, doc, page, "WritePrinter(77,5)", abort_, close_},
                SpoolerError::os(1167)},
        RawCase{"write_zero_aborts",
                {},
                {0},
                {open, doc, page, "WritePrinter(77,5)", abort_, close_},
                SpoolerError::of(SpoolerError::Kind::write_zero, not_accepted)},
        RawCase{"write_more_than_asked_aborts",
                {},
                {3, 9},
                {open, doc, page, "WritePrinter(77,5)", "WritePrinter(77,2)", abort_, close_},
                SpoolerError::of(SpoolerError::Kind::write_zero, not_accepted)},
        RawCase{"end_page_fails_skips_end_doc",
                {{"EndPagePrinter", 31}},
                {},
                {open, doc, page, "WritePrinter(77,5)", "EndPagePrinter(77)", abort_, close_},
                SpoolerError::os(31)},
        RawCase{"end_doc_fails_aborts",
                {{"EndDocPrinter", 31}},
                {},
                {open, doc, page, "WritePrinter(77,5)", "EndPagePrinter(77)", "EndDocPrinter(77)", abort_, close_},
                SpoolerError::os(31)},
        RawCase{"failing_abort_and_close_keep_the_first_error",
                {{"WritePrinter", 1167}, {"AbortPrinter", 6}, {"ClosePrinter", 6}},
                {},
                {open, doc, page, "WritePrinter(77,5)", abort_, close_},
                SpoolerError::os(1167)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PrintRaw, RefusesMissingInputBeforeOpeningThePrinter) {
  const auto refused = SpoolerError::of(SpoolerError::Kind::invalid_input, "Yazıcı adı ve baskı verisi gerekli.");
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::vector<std::uint8_t>>>{
           {"POS", {}}, {"", five_bytes}, {std::string("PO\0S", 4), five_bytes}}) {
    FakeSpooler spooler;
    const auto result = lumbex::print_raw(spooler, name, bytes);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), refused);
    EXPECT_EQ(result.error().display(), "Yazıcı adı ve baskı verisi gerekli.");
    EXPECT_TRUE(spooler.calls.empty());
  }
}

TEST(PrintRaw, OsErrorIsShownWithItsCode) {
  EXPECT_TRUE(SpoolerError::os(1801).display().ends_with(" (os error 1801)"));
}

} // namespace
