/*
 * Drives QR and label prints over a fake Bluetooth stack and checks the reply text, the echoed
 * data and the exact bytes the printer receives. The fixture's stack and clock and one connection
 * cache are shared by a Bluetooth context for job-based prints and a host context for QR and label
 * prints. Because of that sharing, a connection opened or dropped by one kind of print is seen by
 * the other, which the second test relies on.
 */
#include "baski/bluetooth_print.hpp"
#include "baski/qr_bluetooth.hpp"
#include "support/bluetooth_fixture.hpp"
#include "support/bluetooth_job.hpp"
#include "support/test_platform.hpp"

namespace lumbex::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// print_qr of ABC over Bluetooth, as the printer receives it: the symbol, "QR: ABC" with its two
// line feeds, feeds and cut, then the status request.
const Bytes abc_over_bluetooth = {
    0x1B, 0x61, 0x01, 0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00, 0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43,
    0x04, 0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x30, 0x1D, 0x28, 0x6B, 0x06, 0x00, 0x31, 0x50, 0x30, 'A',  'B',
    'C',  0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30, 0x1B, 0x40, 0x1B, 0x74, 0x5B, 0x1D, 0x21, 0x00, 'Q',  'R',
    ':',  ' ',  'A',  'B',  'C',  0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1D, 0x56, 0x41, 0x00, 0x10, 0x04, 0x01};

// The target of a print to the Bluetooth printer with that device id.
PrintTarget bluetooth_target(std::optional<std::string> id) {
  // The given id, absent or empty included, goes straight into the Bluetooth printer the target is
  // built from.
  return print_target(std::nullopt, bt_printer(std::move(id)));
}

class QrBranchesTest : public BluetoothTest {
protected:
  // Every write the stack recorded, joined in order, so a print split over several writes compares
  // as one stream.
  Bytes received() const {
    Bytes all;
    for (const auto& w : stack.writes)
      all.insert(all.end(), w.bytes.begin(), w.bytes.end());
    return all;
  }
  // Held by the test so it can check whether a connection stays cached between prints.
  BluetoothConnectionCache cache;
  // bt and host are declared after cache because members are initialised in declaration order and
  // both contexts take it.
  BluetoothContext bt{stack, clock, cache};
  TestPlatform unused; // the platform objects a Bluetooth print does not touch, and its diagnostic lines
  HostContext host = unused.context(ctx.get_executor(), clock, stack, cache);
};

// The slow device takes longer than sixty seconds to connect, yet the QR print still completes,
// sends the full stream and logs a single diagnostic line.
TEST_F(QrBranchesTest, PrintQrWaitsForASlowConnectWithoutTheSixtySecondLimit) {
  add_slow_device(kPrinterId, "BTYaz");
  const Yanit reply = run(print_qr_over_bluetooth(host, "ABC", bluetooth_target(kPrinterId)));
  EXPECT_EQ(reply.result, "QR kod başarıyla yazdırıldı: ABC (Bluetooth yazıcı: BTYaz P58)");
  EXPECT_EQ(reply.echo, "ABC");
  EXPECT_GT(elapsed(), 60s);
  EXPECT_EQ(received(), abc_over_bluetooth);
  EXPECT_EQ(unused.diagnostics.lines,
            (std::vector<std::string>{"🔵 Bluetooth yazıcıya QR kod gönderiliyor: ABC -> BTYaz P58\n"}));
}

// A QR print whose write and its retry both fail returns the write error but leaves the connection
// cached; the label print that follows reuses it with no second connect, and the job-based print's
// failure then clears the cache.
TEST_F(QrBranchesTest, AFailedWriteKeepsTheConnectionUntilAJobBasedPrintFails) {
  add_device(kPrinterId, "BTYaz", 1s);
  stack.devices[0].writes[1] = {.error = "yazma zaman aşımı"}; // the block, then its smaller retry
  stack.devices[0].writes[2] = {.error = "yazma zaman aşımı"};
  const Yanit failed = run(print_qr_over_bluetooth(host, "ABC", bluetooth_target(kPrinterId)));
  EXPECT_EQ(failed.result, "Bluetooth QR yazdırma hatası: yazma zaman aşımı");
  EXPECT_EQ(failed.echo, "ABC");
  ASSERT_TRUE(cache.entry);

  const Bytes label = {0x1B, 0x40, 'x', 0x0A};
  const Yanit printed = run(print_label_over_bluetooth(host, "sol", "sağ", label, bluetooth_target(kPrinterId)));
  EXPECT_EQ(printed.result, "Layout ile QR kod başarıyla yazdırıldı: sol | sağ (Bluetooth yazıcı: BTYaz P58)");
  EXPECT_EQ(printed.echo, "sol");
  EXPECT_EQ(stack.count("connect"), 1);

  // The failure slots are keyed from the number of writes already recorded, so they land on writes
  // made by the job-based print.
  stack.devices[0].writes[stack.writes.size() + 3] = {.error = "bağlantı koptu"};
  stack.devices[0].writes[stack.writes.size() + 4] = {.error = "bağlantı koptu"};
  EXPECT_FALSE(run(print_job_over_bluetooth(bt, bt_printer(kPrinterId), label)).has_value());
  EXPECT_FALSE(cache.entry);
}

// An absent id and an empty id are both refused before any connect, and neither echoes the data.
TEST_F(QrBranchesTest, MissingDeviceIdAndConnectFailure) {
  for (std::optional<std::string> id : {std::optional<std::string>(), std::optional<std::string>("")}) {
    const Yanit qr = run(print_qr_over_bluetooth(host, "ABC", bluetooth_target(id)));
    EXPECT_EQ(qr.result, "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin.");
    EXPECT_EQ(qr.echo, std::nullopt);
    const Yanit label = run(print_label_over_bluetooth(host, "sol", "sağ", Bytes{1}, bluetooth_target(id)));
    EXPECT_EQ(label.result, "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin.");
    EXPECT_EQ(label.echo, std::nullopt);
  }
  EXPECT_EQ(stack.count("connect"), 0);

  // A JSON request echoes its data field rather than the raw text; the connect fails, so no byte
  // reaches the printer.
  const Yanit qr = run(print_qr_over_bluetooth(host, R"({"data":"ABC"})", bluetooth_target(kPrinterId)));
  EXPECT_EQ(qr.result, "Bluetooth yazıcıya bağlanılamadı: Bilinen ID ile cihaz 5 saniye içinde bulunamadı");
  EXPECT_EQ(qr.echo, "ABC");
  EXPECT_TRUE(received().empty());
}

} // namespace
} // namespace lumbex::testing
