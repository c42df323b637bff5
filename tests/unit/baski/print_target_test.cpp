// The print target decided, checked and sent to on fakes: the job-based prints' routing and
// print failures, and the QR prints' road to a Windows printer and a Bluetooth printer without id.
#include "baski/print_target.hpp"
#include "fakes/fake_spooler.hpp"
#include "platform/os_error.hpp"
#include "print_target_runs.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using lumbex::BaglantiTuru;
using lumbex::BaskiHatasi;
using lumbex::YaziciBilgi;
using lumbex::testing::FakePrinterEntry;
using lumbex::testing::printer;
using lumbex::testing::send;
using lumbex::testing::TestPlatform;
using lumbex::testing::transfer;
using Outcome = std::expected<void, BaskiHatasi>;

// The whole spooler sequence of a print that passes the preflight: the printer list is read twice
// and the default printer looked up, then one document of one page is written and the printer
// closed.
const std::vector<std::string> printed{"EnumPrintersW",    "EnumPrintersW",    "GetDefaultPrinterW", "OpenPrinterW",
                                       "StartDocPrinterW", "StartPagePrinter", "WritePrinter",       "EndPagePrinter",
                                       "EndDocPrinter",    "ClosePrinter"};

// One routing case: the printer the user selected (none in the first case), the printers the fake
// spooler lists, spooler calls made to fail with an error code, and the exact call names and
// result that send must produce.
struct RouteCase {
  const char* name;
  std::optional<YaziciBilgi> selected;
  std::vector<FakePrinterEntry> listed;
  std::map<std::string, std::uint32_t> fail;
  std::vector<std::string> calls; // call names made on the spooler
  Outcome outcome;
};

// Lets gtest name a failing case by its name field rather than dumping the struct as bytes.
void PrintTo(const RouteCase& c, std::ostream* os) {
  *os << c.name;
}

class PrintTargetRouting : public ::testing::TestWithParam<RouteCase> {};

// Both checks compare in full: the call list must match in order and length, so an extra or
// skipped spooler call fails the case even when the outcome is right.
TEST_P(PrintTargetRouting, ChoosesTheTargetAndMapsTheOutcome) {
  const auto& c = GetParam();
  TestPlatform platform;
  platform.spooler.printers = c.listed;
  platform.spooler.fail = c.fail;
  EXPECT_EQ(send(platform, c.selected, std::nullopt), c.outcome);
  EXPECT_EQ(platform.spooler.call_names(), c.calls);
}

// A listed printer found by name; status and attributes default to 0, which the windows_ready case
// prints on, and the other fields stay the same for every case.
FakePrinterEntry listed(std::u16string name, std::uint32_t status = 0, std::uint32_t attributes = 0) {
  return FakePrinterEntry{std::move(name), u"Sürücü", u"USB001", status, attributes, 0};
}

// The calls a refused print stops after: nothing is opened, so no document reaches the spooler.
const std::vector<std::string> preflight{"EnumPrintersW", "EnumPrintersW", "GetDefaultPrinterW"};

// The result when a spooler call fails once the print has begun: the platform's text for the code
// follows a fixed prefix, and the last field is true, where every refusal in the table carries
// false.
BaskiHatasi uncertain_raw(std::uint32_t code) {
  return BaskiHatasi{"SONUC_BELIRSIZ",
                     "ESC/POS aktarımı tamamlanamadı: " + lumbex::platform::win32_error_text(int(code)), true};
}

// Unselected, network and id-less Bluetooth printers are refused without a single spooler call. Of
// the listed states, busy and in-error still print in full, while offline status and the
// work-offline attribute are refused after the preflight. A name that differs only in case is not
// found, so the lookup is case-sensitive. A failed list read skips the rest of the preflight and
// still prints. A failed OpenPrinterW ends the calls there with no ClosePrinter, and a failed
// EndDocPrinter aborts the document before closing.
INSTANTIATE_TEST_SUITE_P(
    Routing, PrintTargetRouting,
    ::testing::Values(
        RouteCase{"none_selected",
                  std::nullopt,
                  {},
                  {},
                  {},
                  std::unexpected(BaskiHatasi{"YAZICI_SECILMEDI", "Termal yazıcı seçilmedi.", false})},
        RouteCase{
            "network_printer",
            printer("Ağ", BaglantiTuru::Network),
            {},
            {},
            {},
            std::unexpected(BaskiHatasi{"DESTEKLENMEYEN_BAGLANTI", "Ağ yazıcısı bu sürümde desteklenmiyor.", false})},
        RouteCase{"windows_ready", printer("POS", BaglantiTuru::USB), {listed(u"POS")}, {}, printed, {}},
        RouteCase{"windows_busy", printer("POS", BaglantiTuru::USB), {listed(u"POS", 0x200)}, {}, printed, {}},
        RouteCase{"windows_in_error", printer("POS", BaglantiTuru::USB), {listed(u"POS", 0x10)}, {}, printed, {}},
        RouteCase{"windows_offline",
                  printer("POS", BaglantiTuru::USB),
                  {listed(u"POS", 0x80)},
                  {},
                  preflight,
                  std::unexpected(BaskiHatasi{
                      "YAZICI_BAGLI_DEGIL", "Yazıcı bağlı değil (USB kablosu veya güç). Baskı gönderilmedi.", false})},
        RouteCase{"windows_work_offline",
                  printer("POS", BaglantiTuru::USB),
                  {listed(u"POS", 0, 0x400)},
                  {},
                  preflight,
                  std::unexpected(BaskiHatasi{
                      "YAZICI_BAGLI_DEGIL", "Yazıcı bağlı değil (USB kablosu veya güç). Baskı gönderilmedi.", false})},
        RouteCase{"windows_name_in_other_case",
                  printer("POS", BaglantiTuru::USB),
                  {listed(u"pos")},
                  {},
                  preflight,
                  std::unexpected(BaskiHatasi{"YAZICI_BULUNAMADI",
                                              "Seçili yazıcı Windows'ta bulunamadı; yazıcıyı yeniden seçin.", false})},
        RouteCase{"windows_list_unreadable_still_prints",
                  printer("POS", BaglantiTuru::USB),
                  {listed(u"POS")},
                  {{"EnumPrintersW", 1722}},
                  {"EnumPrintersW", "OpenPrinterW", "StartDocPrinterW", "StartPagePrinter", "WritePrinter",
                   "EndPagePrinter", "EndDocPrinter", "ClosePrinter"},
                  {}},
        RouteCase{"windows_open_fails_is_uncertain",
                  printer("POS", BaglantiTuru::USB),
                  {listed(u"POS")},
                  {{"OpenPrinterW", 1801}},
                  {"EnumPrintersW", "EnumPrintersW", "GetDefaultPrinterW", "OpenPrinterW"},
                  std::unexpected(uncertain_raw(1801))},
        RouteCase{"windows_end_doc_fails_is_uncertain",
                  printer("POS", BaglantiTuru::USB),
                  {listed(u"POS")},
                  {{"EndDocPrinter", 31}},
                  {"EnumPrintersW", "EnumPrintersW", "GetDefaultPrinterW", "OpenPrinterW", "StartDocPrinterW",
                   "StartPagePrinter", "WritePrinter", "EndPagePrinter", "EndDocPrinter", "AbortPrinter",
                   "ClosePrinter"},
                  std::unexpected(uncertain_raw(31))},
        RouteCase{"bluetooth_without_device_id",
                  printer("BT", BaglantiTuru::Bluetooth),
                  {},
                  {},
                  {},
                  std::unexpected(BaskiHatasi{"YAZICI_SECILMEDI",
                                              "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin.", false})}),
    [](const auto& p) { return std::string(p.param.name); });

using lumbex::TransferFailure;

// The plain transfer opens the printer straight away, so even a printer listed as offline receives
// the document; a spooler failure is reported as a write-step failure that carries only the
// platform's error text.
TEST(PlainTextTransfer, AWindowsPrinterGetsTheDocumentWithoutAPreflightAndTheSpoolersText) {
  asio::io_context io;
  TestPlatform platform;
  platform.spooler.printers = {listed(u"POS", 0x80)}; // offline: a preflight would refuse it
  EXPECT_EQ(transfer(io, platform, printer("POS", BaglantiTuru::USB), std::nullopt), lumbex::Transfer(""));
  EXPECT_EQ(platform.spooler.call_names(),
            (std::vector<std::string>{"OpenPrinterW", "StartDocPrinterW", "StartPagePrinter", "WritePrinter",
                                      "EndPagePrinter", "EndDocPrinter", "ClosePrinter"}));

  // A fresh platform with no listed printers: the transfer never reads the list, so the
  // OpenPrinterW failure alone decides the result.
  TestPlatform failing;
  failing.spooler.fail = {{"OpenPrinterW", 1801}};
  EXPECT_EQ(transfer(io, failing, printer("POS", BaglantiTuru::USB), std::nullopt),
            lumbex::Transfer(std::unexpected(
                TransferFailure{TransferFailure::Step::write, lumbex::platform::win32_error_text(1801)})));
}

// The missing id is reported as the device_id step with empty text, and the fake Bluetooth stack
// records no connect attempt.
TEST(PlainTextTransfer, ABluetoothPrinterWithoutDeviceIdIsRefusedBeforeAnyConnect) {
  asio::io_context io;
  TestPlatform platform;
  EXPECT_EQ(transfer(io, platform, printer("BT", BaglantiTuru::Bluetooth), std::nullopt),
            lumbex::Transfer(std::unexpected(TransferFailure{TransferFailure::Step::device_id, ""})));
  EXPECT_EQ(platform.ble.count("connect"), 0);
}

} // namespace
