#include "device/bluetooth/write.hpp"
#include "support/bluetooth_fixture.hpp"

namespace lumbex::testing {
namespace {

using bluetooth::BluetoothResult;
using bluetooth::BluetoothYazici;

std::vector<std::uint8_t> bytes(std::size_t n, std::uint8_t first = 0) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = static_cast<std::uint8_t>(first + i);
  return v;
}

const std::vector<std::uint8_t> status_request{0x10, 0x04, 0x01};

class WriteTest : public BluetoothTest {
protected:
  // A connected printer whose write characteristic has `flags`.
  BluetoothYazici& connected(std::uint8_t flags) {
    add_device(kPrinterId, "BTYaz", 100ms, flags);
    auto r = run(bluetooth::connect_bluetooth_printer(stack, clock, kPrinterId));
    EXPECT_TRUE(r.has_value());
    yazici = std::move(*r);
    start = elapsed();
    return yazici;
  }
  BluetoothResult<void> write(std::vector<std::vector<std::uint8_t>> buffers) {
    owned = std::move(buffers);
    std::vector<std::span<const std::uint8_t>> spans(owned.begin(), owned.end());
    return run(bluetooth::write_bluetooth_job(clock, yazici, spans));
  }
  std::vector<std::size_t> chunk_sizes() const {
    std::vector<std::size_t> sizes;
    for (const auto& w : stack.writes)
      sizes.push_back(w.bytes.size());
    return sizes;
  }
  std::vector<std::uint8_t> stream() const {
    std::vector<std::uint8_t> all;
    for (const auto& w : stack.writes)
      all.insert(all.end(), w.bytes.begin(), w.bytes.end());
    return all;
  }
  FakeBleDevice& device() { return *stack.find(fake_address(kPrinterId)); }
  platform::WaitClock::Duration job_time() const { return elapsed() - start; }

  BluetoothYazici yazici;
  platform::WaitClock::Duration start{};
  std::vector<std::vector<std::uint8_t>> owned;
};

TEST_F(WriteTest, WithResponseIn50ByteChunksThenTheStatusRequestAndItsPause) {
  connected(platform::gatt_write | platform::gatt_write_without_response);
  ASSERT_TRUE(write({bytes(120)}).has_value());
  EXPECT_EQ(chunk_sizes(), (std::vector<std::size_t>{50, 50, 20, 3}));
  auto expected = bytes(120);
  expected.insert(expected.end(), status_request.begin(), status_request.end());
  EXPECT_EQ(stream(), expected);
  for (const auto& w : stack.writes)
    EXPECT_EQ(w.type, platform::BleWriteType::with_response);
  EXPECT_EQ(job_time(), 2s);
}

TEST_F(WriteTest, WithoutResponseIn20ByteChunksEachFollowedByAPause) {
  connected(platform::gatt_write_without_response);
  ASSERT_TRUE(write({bytes(45)}).has_value());
  EXPECT_EQ(chunk_sizes(), (std::vector<std::size_t>{20, 20, 5, 3}));
  for (const auto& w : stack.writes)
    EXPECT_EQ(w.type, platform::BleWriteType::without_response);
  EXPECT_EQ(stack.writes[1].at - stack.writes[0].at, 20ms);
  EXPECT_EQ(job_time(), 3 * 20ms + 2s);
}

TEST_F(WriteTest, BuffersFormOneStreamAndEmptyOnesAreSkipped) {
  connected(platform::gatt_write);
  ASSERT_TRUE(write({bytes(30, 0), {}, bytes(60, 100)}).has_value());
  EXPECT_EQ(chunk_sizes(), (std::vector<std::size_t>{30, 50, 10, 3}));
}

TEST_F(WriteTest, AFailingFirstChunkIsWrittenAgainIn20ByteChunksForTheRestOfTheCall) {
  connected(platform::gatt_write);
  device().writes[1] = {.error = "GATT meşgul"};
  ASSERT_TRUE(write({bytes(60), bytes(30, 200)}).has_value());
  EXPECT_EQ(chunk_sizes(), (std::vector<std::size_t>{20, 20, 20, 20, 10, 3}));
  auto expected = bytes(60);
  auto second = bytes(30, 200);
  expected.insert(expected.end(), second.begin(), second.end());
  expected.insert(expected.end(), status_request.begin(), status_request.end());
  EXPECT_EQ(stream(), expected);
  // The next call starts again at 50 bytes.
  stack.writes.clear();
  ASSERT_TRUE(write({bytes(60)}).has_value());
  EXPECT_EQ(chunk_sizes(), (std::vector<std::size_t>{50, 10, 3}));
}

TEST_F(WriteTest, TheFirstChunkOfALaterBufferMayAlsoFallBack) {
  connected(platform::gatt_write);
  device().writes[2] = {.error = "GATT meşgul"};
  ASSERT_TRUE(write({bytes(10), bytes(60)}).has_value());
  EXPECT_EQ(chunk_sizes(), (std::vector<std::size_t>{10, 20, 20, 20, 3}));
}

// How the failing write fails: with a stack error, by hanging, or by going on after its
// cancellation (a call that ignores it) and succeeding 13 s later.
enum class Fault { error, hang, outlives_limit };

struct FailureCase {
  const char* name;
  std::uint8_t flags;
  int failing_write;
  Fault fault;
  std::string message;
  std::vector<std::size_t> written;
};

// Names the case in test output.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class WriteFailureTest : public WriteTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriteFailureTest, FailsWithoutRetryOrStatusRequest) {
  const auto& c = GetParam();
  connected(c.flags);
  FakeBleStep step{.error = "bağlantı koptu"};
  if (c.fault == Fault::hang) step = {.hang = true};
  if (c.fault == Fault::outlives_limit) step = {.delay = 13s, .ignores_cancellation = true};
  device().writes[c.failing_write] = step;
  auto r = write({bytes(120)});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message, c.message);
  EXPECT_EQ(chunk_sizes(), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFailureTest,
    ::testing::Values(
        FailureCase{"SecondChunkWithResponse", platform::gatt_write, 2, Fault::error, "bağlantı koptu", {50}},
        FailureCase{
            "FirstChunkWithoutResponse", platform::gatt_write_without_response, 1, Fault::error, "bağlantı koptu", {}},
        FailureCase{"ChunkHangs",
                    platform::gatt_write,
                    3,
                    Fault::hang,
                    "Bluetooth yanıt vermedi (yazma). Yazıcının açık olduğunu ve Bluetooth iznini kontrol edin.",
                    {50, 50}},
        // A stack call that goes on after its cancellation and then succeeds is still a time-out.
        FailureCase{"ChunkOutlivesItsLimitIgnoringCancellation",
                    platform::gatt_write,
                    3,
                    Fault::outlives_limit,
                    "Bluetooth yanıt vermedi (yazma). Yazıcının açık olduğunu ve Bluetooth iznini kontrol edin.",
                    {50, 50, 20}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(WriteTest, FallbackChunkFailureReportsTheSecondError) {
  connected(platform::gatt_write);
  device().writes[1] = {.error = "ilk"};
  device().writes[2] = {.error = "ikinci"};
  auto r = write({bytes(120)});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message, "ikinci");
}

TEST_F(WriteTest, NoBuffersWritesOnlyTheStatusRequest) {
  connected(platform::gatt_write);
  ASSERT_TRUE(write({}).has_value());
  ASSERT_TRUE(write({{}, {}}).has_value());
  EXPECT_EQ(stream(), (std::vector<std::uint8_t>{0x10, 0x04, 0x01, 0x10, 0x04, 0x01}));
  EXPECT_EQ(job_time(), 4s);
}

TEST_F(WriteTest, AFailingStatusRequestStillSucceedsWithoutThePause) {
  connected(platform::gatt_write);
  device().writes[2] = {.error = "durum yazılamadı"};
  ASSERT_TRUE(write({bytes(10)}).has_value());
  EXPECT_EQ(job_time(), 0s);
  device().writes[4] = {.hang = true};
  ASSERT_TRUE(write({bytes(10)}).has_value());
  EXPECT_EQ(job_time(), 10s);
}

TEST_F(WriteTest, AConnectionWithoutDeviceOrCharacteristicWritesNothing) {
  BluetoothYazici empty;
  auto r = run(bluetooth::write_bluetooth_job(clock, empty, {}));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message, "Yazıcı bağlı değil");
  connected(platform::gatt_write);
  yazici.yazma_karakteristigi.reset();
  r = write({bytes(5)});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message, "Yazma karakteristiği yok");
  EXPECT_TRUE(stack.writes.empty());
}

class DisconnectTest : public WriteTest {
protected:
  BluetoothResult<void> disconnect() { return run(bluetooth::disconnect_bluetooth_printer(yazici)); }
};

TEST_F(DisconnectTest, AConnectedDeviceIsDisconnectedAndTheConnectionEmptied) {
  connected(platform::gatt_write);
  ASSERT_TRUE(disconnect().has_value());
  EXPECT_EQ(stack.count("disconnect"), 1);
  EXPECT_FALSE(yazici.cihaz);
  EXPECT_FALSE(yazici.yazma_karakteristigi);
  EXPECT_EQ(stack.live_peripherals(), 0u);
  auto r = write({bytes(5)});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message, "Yazıcı bağlı değil");
}

TEST_F(DisconnectTest, ADeviceGoneAwayIsEmptiedWithoutARequest) {
  connected(platform::gatt_write);
  device().connected = false;
  ASSERT_TRUE(disconnect().has_value());
  EXPECT_EQ(stack.count("disconnect"), 0);
  EXPECT_FALSE(yazici.cihaz);
  EXPECT_FALSE(yazici.yazma_karakteristigi);
}

TEST_F(DisconnectTest, AnEmptyConnectionLosesItsCharacteristicToo) {
  yazici.yazma_karakteristigi = fake_characteristic(1, platform::gatt_write);
  ASSERT_TRUE(disconnect().has_value());
  EXPECT_FALSE(yazici.yazma_karakteristigi);
}

struct DisconnectFailure {
  const char* name;
  FakeBleStep FakeBleDevice::*step;
  bool hang;
  std::string message;
  platform::WaitClock::Duration takes;
};

// Names the case in test output.
void PrintTo(const DisconnectFailure& c, std::ostream* os) {
  *os << c.name;
}

class DisconnectFailureTest : public DisconnectTest, public ::testing::WithParamInterface<DisconnectFailure> {};

TEST_P(DisconnectFailureTest, LeavesTheConnectionUnchanged) {
  const auto& c = GetParam();
  connected(platform::gatt_write);
  (device().*c.step).hang = c.hang;
  if (!c.hang) (device().*c.step).error = "yığın hatası";
  auto r = disconnect();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().message, c.message);
  EXPECT_TRUE(yazici.cihaz);
  EXPECT_TRUE(yazici.yazma_karakteristigi);
  EXPECT_EQ(job_time(), c.takes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisconnectFailureTest,
    ::testing::Values(
        DisconnectFailure{"QuestionFails", &FakeBleDevice::is_connected, false, "yığın hatası", 0s},
        DisconnectFailure{"QuestionHangs", &FakeBleDevice::is_connected, true, platform::ble_stack_timeout_text, 30s},
        DisconnectFailure{"DisconnectFails", &FakeBleDevice::disconnect, false, "yığın hatası", 0s},
        DisconnectFailure{"DisconnectHangs", &FakeBleDevice::disconnect, true, platform::ble_stack_timeout_text, 30s}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace lumbex::testing
