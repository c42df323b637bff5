/*
 * Runs the print target through a fake spooler, a fake Bluetooth layer and real loopback sockets,
 * then checks both the resulting failure and the exact spooler calls made. send_job follows the
 * job-based print: it decides the target, checks it against the spooler, transfers on the job road
 * and maps any TransferFailure with print_failure. send drives that on a private io_context.
 * transfer instead runs the plain road with no check and returns the raw Transfer, on an
 * io_context the caller shares. Each test uses a fresh TestPlatform, so recorded calls and
 * injected failures never carry between cases.
 */
#include "baski/print_target.hpp"
#include "fakes/fake_spooler.hpp"
#include "platform/os_error.hpp"
#include "support/loopback_listener.hpp"
#include "support/test_platform.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <gtest/gtest.h>

#include <future>

namespace {

using lumbex::BaglantiTuru;
using lumbex::BaskiHatasi;
using lumbex::YaziciBilgi;
using lumbex::testing::FakePrinterEntry;
using lumbex::testing::TestPlatform;
using Outcome = std::expected<void, BaskiHatasi>;

// Three bytes; the virtual printer tests expect exactly these bytes on the socket and the "3 bayt"
// count in its reply.
const std::vector<std::uint8_t> job{0x1B, 0x40, 0x0A};

// Leaves the device ID empty, so a Bluetooth selection built here stops at the device_id step.
YaziciBilgi printer(std::string name, BaglantiTuru kind) {
  return YaziciBilgi{std::move(name), "Sürücü", "USB001", false, "Ready", kind, std::nullopt};
}

// The bytes sent as the job-based prints send them: the target decided, then checked, then the
// transfer on the job road, a failure turned into their print failure.
asio::awaitable<Outcome> send_job(lumbex::HostContext& ctx, std::optional<YaziciBilgi> selected) {
  // ctx.sanal_yazici goes first, so a configured virtual printer overrides `selected`.
  const lumbex::PrintTarget target = lumbex::print_target(ctx.sanal_yazici, std::move(selected));
  // A refused check returns before any transfer, so in the refused cases the spooler only sees the
  // check's own calls.
  if (auto checked = lumbex::check_print_target(ctx.spooler, target); !checked) co_return checked;
  lumbex::PrintBuffers buffers{job};
  auto sent = co_await lumbex::transfer(ctx, target, std::move(buffers), lumbex::Road::job);
  // For example, OpenPrinterW failing with 1801 comes back as uncertain_raw(1801).
  if (!sent) co_return std::unexpected(lumbex::print_failure(target, sent.error()));
  co_return Outcome{};
}

// The io_context is local, so each call starts with no leftover work. io.run() blocks until the
// spawned coroutine and everything it awaits have finished, and only then is out read.
Outcome send(TestPlatform& platform, const std::optional<YaziciBilgi>& selected,
             const std::optional<lumbex::SanalYazici>& sanal_yazici) {
  asio::io_context io;
  // The context is bound to io's executor, so sockets and fakes complete on this same loop.
  lumbex::HostContext ctx = platform.context(io.get_executor(), sanal_yazici);
  std::optional<Outcome> out;
  asio::co_spawn(
      io, [&]() -> asio::awaitable<void> { out = co_await send_job(ctx, selected); }, asio::detached);
  io.run();
  return std::move(*out);
}

// The full spooler sequence for a successful Windows print: two printer listings and the
// default-printer query as the check, then open, document, page, write, and closing each in
// reverse order.
const std::vector<std::string> printed{"EnumPrintersW",    "EnumPrintersW",    "GetDefaultPrinterW", "OpenPrinterW",
                                       "StartDocPrinterW", "StartPagePrinter", "WritePrinter",       "EndPagePrinter",
                                       "EndDocPrinter",    "ClosePrinter"};

// fail maps a spooler call name to the error code the fake returns for it; calls is compared
// element by element, so order and repeats matter.
struct RouteCase {
  const char* name;
  std::optional<YaziciBilgi> selected;
  std::vector<FakePrinterEntry> listed;
  std::map<std::string, std::uint32_t> fail;
  std::vector<std::string> calls; // call names made on the spooler
  Outcome outcome;
};

// Lets gtest print a failing parameter as its case name instead of dumping the struct.
void PrintTo(const RouteCase& c, std::ostream* os) {
  *os << c.name;
}

class PrintTargetRouting : public ::testing::TestWithParam<RouteCase> {};

// No virtual printer is passed, so routing depends only on the selection and the fake spooler's
// list.
TEST_P(PrintTargetRouting, ChoosesTheTargetAndMapsTheOutcome) {
  const auto& c = GetParam();
  TestPlatform platform;
  platform.spooler.printers = c.listed;
  platform.spooler.fail = c.fail;
  EXPECT_EQ(send(platform, c.selected, std::nullopt), c.outcome);
  EXPECT_EQ(platform.spooler.call_names(), c.calls);
}

// Status and attributes default to zero, which the windows_ready case shows is printable.
FakePrinterEntry listed(std::u16string name, std::uint32_t status = 0, std::uint32_t attributes = 0) {
  return FakePrinterEntry{std::move(name), u"Sürücü", u"USB001", status, attributes, 0};
}

// The calls made when the check refuses a printer before OpenPrinterW.
const std::vector<std::string> preflight{"EnumPrintersW", "EnumPrintersW", "GetDefaultPrinterW"};

// The failure expected when a Windows transfer breaks: the ESC/POS prefix plus win32_error_text
// for the code, with the flag true.
BaskiHatasi uncertain_raw(std::uint32_t code) {
  return BaskiHatasi{"SONUC_BELIRSIZ",
                     "ESC/POS aktarımı tamamlanamadı: " + lumbex::platform::win32_error_text(int(code)), true};
}

// none_selected, network_printer and bluetooth_without_device_id fail with no spooler calls. The
// busy and in_error statuses still print, while the offline status and the work-offline attribute
// stop at the check. A listed "pos" does not match "POS". A failing first listing skips the rest
// of the check and still prints. An EndDocPrinter failure adds AbortPrinter before ClosePrinter
// and, like an open failure, is uncertain.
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

// Covers three selections: none, a network printer that would otherwise be refused, and a USB
// printer.
TEST(PrintTargetRouting, VirtualPrinterTakesTheBytesWhateverIsSelected) {
  for (const auto& selected : {std::optional<YaziciBilgi>{}, std::optional(printer("Ağ", BaglantiTuru::Network)),
                               std::optional(printer("POS", BaglantiTuru::USB))}) {
    // A new promise each pass, since a promise can be set only once.
    std::promise<std::string> received;
    TestPlatform platform;
    {
      lumbex::testing::LoopbackListener listener(
          [&](asio::ip::tcp::socket& s) { received.set_value(lumbex::testing::read_all(s)); });
      // The listener's block ends before the future is read; get() then waits until the handler
      // has stored what it read.
      EXPECT_EQ(send(platform, selected, lumbex::SanalYazici{listener.endpoint()}), Outcome{});
    }
    EXPECT_EQ(received.get_future().get(), std::string("\x1B\x40\x0A"));
    // An empty spooler record shows the selection was never consulted.
    EXPECT_TRUE(platform.spooler.calls.empty());
  }
}

// A refused connection fails at the connect step, so the result is BASKI_BASLAMADI, not uncertain,
// and keeps the virtual printer's own prefix.
TEST(PrintTargetRouting, VirtualPrinterFailuresKeepTheirTextAndPhase) {
  TestPlatform platform;
  const Outcome refused = send(platform, std::nullopt, lumbex::SanalYazici{lumbex::testing::closed_loopback_port()});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kod, "BASKI_BASLAMADI");
  EXPECT_FALSE(refused.error().belirsiz);
  EXPECT_TRUE(refused.error().mesaj.starts_with("Sanal yazıcıya bağlanılamadı: "));
}

// The transfer on the plain road to the target decided for `selected` and `sanal_yazici`, on `io`, which
// must outlive the platform's Bluetooth cache (its lock lives on io's executor once taken).
lumbex::Transfer transfer(asio::io_context& io, TestPlatform& platform, const std::optional<YaziciBilgi>& selected,
                          const std::optional<lumbex::SanalYazici>& sanal_yazici) {
  // Same setup as send, but io comes from the caller, so several transfers can share one loop.
  lumbex::HostContext ctx = platform.context(io.get_executor(), sanal_yazici);
  const lumbex::PrintTarget target = lumbex::print_target(sanal_yazici, selected);
  std::optional<lumbex::Transfer> out;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        lumbex::PrintBuffers buffers{job};
        out = co_await lumbex::transfer(ctx, target, std::move(buffers), lumbex::Road::plain);
      },
      asio::detached);
  // After a previous run ran out of work, run() returns at once unless restart() is called first.
  io.restart();
  io.run();
  return std::move(*out);
}

using lumbex::TransferFailure;

// An offline printer still gets the bytes because the plain road never lists printers. Success
// here carries an empty string.
TEST(PlainTextTransfer, AWindowsPrinterGetsTheDocumentWithoutAPreflightAndTheSpoolersText) {
  asio::io_context io;
  TestPlatform platform;
  platform.spooler.printers = {listed(u"POS", 0x80)}; // offline: a preflight would refuse it
  EXPECT_EQ(transfer(io, platform, printer("POS", BaglantiTuru::USB), std::nullopt), lumbex::Transfer(""));
  EXPECT_EQ(platform.spooler.call_names(),
            (std::vector<std::string>{"OpenPrinterW", "StartDocPrinterW", "StartPagePrinter", "WritePrinter",
                                      "EndPagePrinter", "EndDocPrinter", "ClosePrinter"}));

  // A fresh platform keeps the second call list apart, while io is reused through restart().
  TestPlatform failing;
  failing.spooler.fail = {{"OpenPrinterW", 1801}};
  // On this road an open failure is reported as the write step with the spooler's bare text,
  // without the ESC/POS prefix.
  EXPECT_EQ(transfer(io, failing, printer("POS", BaglantiTuru::USB), std::nullopt),
            lumbex::Transfer(std::unexpected(
                TransferFailure{TransferFailure::Step::write, lumbex::platform::win32_error_text(1801)})));
}

TEST(PlainTextTransfer, TheVirtualPrinterReportsInItsOwnWords) {
  std::promise<std::string> received;
  asio::io_context io;
  TestPlatform platform;
  lumbex::Transfer sent;
  {
    lumbex::testing::LoopbackListener listener(
        [&](asio::ip::tcp::socket& s) { received.set_value(lumbex::testing::read_all(s)); });
    sent = transfer(io, platform, std::nullopt, lumbex::SanalYazici{listener.endpoint()});
  }
  // The count of 3 comes from the three job bytes.
  EXPECT_EQ(sent, lumbex::Transfer("Sanal yazıcıya gönderildi: 3 bayt (fiziksel baskı doğrulanmadı)"));
  EXPECT_EQ(received.get_future().get(), std::string("\x1B\x40\x0A"));

  // A second transfer on the same io after the first one finished.
  const lumbex::Transfer refused =
      transfer(io, platform, std::nullopt, lumbex::SanalYazici{lumbex::testing::closed_loopback_port()});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().step, TransferFailure::Step::connect);
  EXPECT_TRUE(refused.error().message.starts_with("Sanal yazıcıya bağlanılamadı: ")) << refused.error().message;
}

TEST(PlainTextTransfer, ABluetoothPrinterWithoutDeviceIdIsRefusedBeforeAnyConnect) {
  asio::io_context io;
  TestPlatform platform;
  // The device_id step carries an empty message, and zero connect calls on the fake Bluetooth
  // layer show the refusal came before any connection attempt.
  EXPECT_EQ(transfer(io, platform, printer("BT", BaglantiTuru::Bluetooth), std::nullopt),
            lumbex::Transfer(std::unexpected(TransferFailure{TransferFailure::Step::device_id, ""})));
  EXPECT_EQ(platform.ble.count("connect"), 0);
}

} // namespace
