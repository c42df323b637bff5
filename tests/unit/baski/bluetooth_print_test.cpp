#include <asio/experimental/awaitable_operators.hpp>

#include "baski/bluetooth_print.hpp"
#include "device/bluetooth/device_id.hpp"
#include "support/bluetooth_fixture.hpp"
#include "support/bluetooth_job.hpp"

namespace lumbex::testing {
namespace {

const std::vector<std::uint8_t> job_bytes{0x1B, 0x40, 'A', 'B', 0x0A};

std::vector<std::uint8_t> with_status(std::vector<std::uint8_t> b) {
  b.insert(b.end(), {0x10, 0x04, 0x01});
  return b;
}

class PrintViaBluetoothTest : public BluetoothTest {
protected:
  std::expected<void, BaskiHatasi> print(std::optional<std::string> id,
                                         const std::vector<std::uint8_t>& bytes = job_bytes) {
    const YaziciBilgi printer = bt_printer(std::move(id));
    return run(print_job_over_bluetooth(bt, printer, bytes));
  }
  std::vector<std::uint8_t> received(const char* id) const {
    std::vector<std::uint8_t> all;
    for (const auto& w : stack.writes)
      if (w.device == fake_address(id)) all.insert(all.end(), w.bytes.begin(), w.bytes.end());
    return all;
  }
  // The device's discovery events from now on, one per second for a minute.
  void advertise_again(const char* id) {
    for (int s = 1; s <= 60; ++s)
      stack.events.push_back(
          {elapsed() + std::chrono::seconds(s), platform::BleEventKind::device_discovered, fake_address(id)});
  }

  std::string device_id_of_cache() const {
    return cache.entry && cache.entry->yazici.cihaz ? bluetooth::device_id_text(cache.entry->yazici.cihaz->address())
                                                    : std::string();
  }

  BluetoothConnectionCache cache;
  BluetoothContext bt{stack, clock, cache};
};

TEST_F(PrintViaBluetoothTest, TheFirstJobConnectsAndTheNextReusesTheConnection) {
  add_device(kPrinterId, "BTYaz", 1s);
  ASSERT_TRUE(print(kPrinterId).has_value());
  EXPECT_EQ(elapsed(), 1s + 2s);
  ASSERT_TRUE(print(kPrinterId).has_value());
  EXPECT_EQ(elapsed(), 1s + 2s + 2s); // no search, only the pause after the status request
  EXPECT_EQ(stack.count("start_scan"), 1);
  EXPECT_EQ(stack.count("connect"), 1);
  auto once = with_status(job_bytes);
  auto twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(received(kPrinterId), twice);
  ASSERT_TRUE(cache.entry);
}

TEST_F(PrintViaBluetoothTest, AMissingDeviceIdIsRefusedBeforeAnyStackCall) {
  add_device(kPrinterId, "BTYaz");
  for (std::optional<std::string> id : {std::optional<std::string>(), std::optional<std::string>("")}) {
    auto r = print(id);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(),
              (BaskiHatasi{"YAZICI_SECILMEDI", "Bluetooth cihaz kimliği eksik; yazıcıyı yeniden seçin.", false}));
  }
  EXPECT_TRUE(stack.calls.empty());
}

TEST_F(PrintViaBluetoothTest, AnIdOfSpacesFailsInConnect) {
  auto r = print("   ");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(),
            (BaskiHatasi{"BASKI_BASLAMADI", "Bluetooth yazıcıya bağlanılamadı: Bluetooth cihaz kimliği eksik", false}));
  EXPECT_TRUE(stack.calls.empty());
}

TEST_F(PrintViaBluetoothTest, AnotherPrinterDisconnectsTheOldOne) {
  add_device(kPrinterId, "BTYaz", 1s);
  add_device(kOtherId, "BTYaz 2", 6s);
  ASSERT_TRUE(print(kPrinterId).has_value());
  auto second = print(kOtherId);
  ASSERT_TRUE(second.has_value()) << second.error().mesaj << " " << ::testing::PrintToString(stack.calls);
  EXPECT_EQ(stack.count("disconnect 66:55:44:33:22:11"), 1);
  EXPECT_EQ(received(kOtherId), with_status(job_bytes));
  EXPECT_EQ(device_id_of_cache(), kOtherId);
}

TEST_F(PrintViaBluetoothTest, AFailingDisconnectOfTheOldPrinterIsIgnored) {
  add_device(kPrinterId, "BTYaz", 1s).disconnect.error = "kopamadı";
  add_device(kOtherId, "BTYaz 2", 6s);
  ASSERT_TRUE(print(kPrinterId).has_value());
  ASSERT_TRUE(print(kOtherId).has_value());
  EXPECT_EQ(received(kOtherId), with_status(job_bytes));
}

TEST_F(PrintViaBluetoothTest, AnIdInLowerCaseConnectsButIsNeverReused) {
  add_device(kOtherId, "BTYaz", 1s);
  advertise_again(kOtherId);
  ASSERT_TRUE(print("0a:0b:0c:0d:0e:0f").has_value());
  ASSERT_TRUE(print("0a:0b:0c:0d:0e:0f").has_value());
  EXPECT_EQ(stack.count("connect"), 2);
  EXPECT_EQ(stack.count("disconnect"), 1);
  ASSERT_TRUE(print(kOtherId).has_value());
  ASSERT_TRUE(print(kOtherId).has_value());
  EXPECT_EQ(stack.count("connect"), 2); // the upper-case id equals the cached device's id text
}

TEST_F(PrintViaBluetoothTest, APrinterSwitchedOffFailsUncertainThenNotStarted) {
  add_device(kPrinterId, "BTYaz", 1s);
  ASSERT_TRUE(print(kPrinterId).has_value());
  // Switched off: every write fails and it advertises no more.
  for (int n = 1; n < 100; ++n)
    stack.devices[0].writes[n] = {.error = "GATT bağlantısı yok"};
  auto r = print(kPrinterId);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), (BaskiHatasi{"SONUC_BELIRSIZ", "Bluetooth aktarımı yarıda kaldı: GATT bağlantısı yok", true}));
  EXPECT_FALSE(cache.entry);
  EXPECT_EQ(stack.count("disconnect"), 0);
  const auto before = elapsed();
  r = print(kPrinterId);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(),
            (BaskiHatasi{"BASKI_BASLAMADI",
                         "Bluetooth yazıcıya bağlanılamadı: Bilinen ID ile cihaz 5 saniye içinde bulunamadı", false}));
  EXPECT_EQ(elapsed() - before, 5s);
}

TEST_F(PrintViaBluetoothTest, AWriteFaultMidJobIsUncertainAndTheNextJobReconnects) {
  add_device(kPrinterId, "BTYaz", 1s);
  advertise_again(kPrinterId);
  std::vector<std::uint8_t> label(200, 0xAA);
  stack.devices[0].writes[3] = {.error = "yazma zaman aşımı"};
  auto r = print(kPrinterId, label);
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().belirsiz);
  EXPECT_EQ(r.error().kod, "SONUC_BELIRSIZ");
  ASSERT_TRUE(print(kPrinterId, label).has_value());
  EXPECT_EQ(stack.count("connect"), 2);
}

TEST_F(PrintViaBluetoothTest, AConnectPastSixtySecondsIsAbandonedAndItsDeviceReleased) {
  auto& d = add_device(kPrinterId, "BTYaz", 1s);
  d.is_connected.delay = 25s;
  d.connected_answers = {false, false, false};
  auto r = print(kPrinterId);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), (BaskiHatasi{"BASKI_BASLAMADI",
                                    "Bluetooth yazıcı yanıt vermedi. Yazıcının açık olduğunu ve Bluetooth iznini "
                                    "kontrol edin.",
                                    false}));
  EXPECT_EQ(elapsed(), 60s);
  EXPECT_FALSE(cache.entry);
  EXPECT_EQ(stack.live_peripherals(), 0u);
  EXPECT_EQ(clock.pending_sleeps(), 0u);
}

TEST_F(PrintViaBluetoothTest, ConcurrentJobsAreSerialisedByTheCacheLock) {
  using namespace asio::experimental::awaitable_operators;
  add_device(kPrinterId, "BTYaz", 1s);
  const YaziciBilgi printer = bt_printer(kPrinterId);
  std::vector<std::uint8_t> a(120, 0xA1), b(120, 0xB2);
  auto [ra, rb] = run(print_job_over_bluetooth(bt, printer, a) && print_job_over_bluetooth(bt, printer, b));
  EXPECT_TRUE(ra.has_value());
  EXPECT_TRUE(rb.has_value());
  EXPECT_EQ(stack.count("connect"), 1);
  auto expected = with_status(a);
  auto second = with_status(b);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(received(kPrinterId), expected);
}

TEST_F(PrintViaBluetoothTest, AcquireWithoutALimitWaitsForTheConnect) {
  add_slow_device(kPrinterId, "BTYaz");
  auto acquired = run([&]() -> asio::awaitable<bool> {
    AsyncLock held = co_await cache.lock();
    auto a = co_await acquire_bluetooth_connection(bt, held, kPrinterId, std::nullopt);
    co_return a.has_value();
  }());
  EXPECT_TRUE(acquired);
  EXPECT_EQ(elapsed(), 62s);
}

} // namespace
} // namespace lumbex::testing
