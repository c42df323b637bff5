#include "device/bluetooth/connect.hpp"
#include "support/bluetooth_fixture.hpp"

namespace lumbex::testing {
namespace {

using bluetooth::BluetoothError;
using bluetooth::BluetoothResult;
using bluetooth::BluetoothYazici;

class ConnectTest : public BluetoothTest {
protected:
  BluetoothResult<BluetoothYazici> connect(std::string id) {
    return run(bluetooth::connect_bluetooth_printer(stack, clock, std::move(id)));
  }
  std::string error_of(std::string id) {
    auto r = connect(std::move(id));
    EXPECT_FALSE(r.has_value());
    return r ? std::string() : r.error().message;
  }
};

TEST_F(ConnectTest, FindsConnectsAndChoosesTheWriteCharacteristic) {
  add_device(kPrinterId, "BTYaz", 1s);
  auto r = connect(kPrinterId);
  ASSERT_TRUE(r.has_value());
  ASSERT_TRUE(r->cihaz);
  EXPECT_EQ(r->cihaz->address(), fake_address(kPrinterId));
  ASSERT_TRUE(r->yazma_karakteristigi);
  EXPECT_EQ(r->yazma_karakteristigi->properties, platform::gatt_write);
  EXPECT_EQ(r->baglanti_ayarlari, default_bluetooth_settings());
  // The subscription comes before the scan, the scan is stopped before the lookup.
  EXPECT_EQ(stack.calls, (std::vector<std::string>{"manager", "adapters", "events", "start_scan", "stop_scan",
                                                   "lookup 66:55:44:33:22:11", "connect 66:55:44:33:22:11",
                                                   "is_connected 66:55:44:33:22:11", "discover 66:55:44:33:22:11"}));
  EXPECT_EQ(elapsed(), 1s);
}

TEST_F(ConnectTest, AnIdInLowerCaseFindsTheDevice) {
  add_device(kPrinterId, "BTYaz");
  add_device("6A:55:44:33:22:11", "BTYaz", 50ms);
  auto r = connect("6a:55:44:33:22:11");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->cihaz->address(), fake_address("6A:55:44:33:22:11"));
}

TEST_F(ConnectTest, ABlankIdFailsBeforeAnyStackCall) {
  for (const char* id : {"", "   ", "\t\n", "\xC2\xA0", "\xE3\x80\x80 "}) {
    EXPECT_EQ(error_of(id), "Bluetooth cihaz kimliği eksik") << id;
  }
  EXPECT_TRUE(stack.calls.empty());
}

TEST_F(ConnectTest, AnIdWithATrailingSpaceIsSearchedForAndNeverFound) {
  add_device(kPrinterId, "BTYaz");
  EXPECT_EQ(error_of(std::string(kPrinterId) + " "), "Bilinen ID ile cihaz 5 saniye içinde bulunamadı");
  EXPECT_EQ(elapsed(), 5s);
  EXPECT_EQ(stack.calls.back(), "stop_scan");
}

TEST_F(ConnectTest, AStreamThatEndsStopsTheSearch) {
  add_device(kOtherId, "BTYaz");
  stack.stream_ends_at = 2s;
  EXPECT_EQ(error_of(kPrinterId), "Bilinen ID ile cihaz 5 saniye içinde bulunamadı");
  EXPECT_EQ(elapsed(), 2s);
}

TEST_F(ConnectTest, AFailingStopEndsTheConnectWithItsError) {
  add_device(kPrinterId, "BTYaz");
  stack.stop_scan_step.error = "durdurulamadı";
  EXPECT_EQ(error_of(kPrinterId), "durdurulamadı");
  stack.calls.clear();
  EXPECT_EQ(error_of(kOtherId), "durdurulamadı");
}

TEST_F(ConnectTest, TheManagerFailureHidesItsCause) {
  stack.manager_step.error = "WinRT hatası";
  auto r = connect(kPrinterId);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), (BluetoothError{"Bluetooth yöneticisi başlatılamadı"}));
}

struct StepCase {
  const char* name;
  FakeBleStep FakeBleStack::*step;
  bool hang;
  std::string message;
  platform::WaitClock::Duration elapsed;
};

// Names the case in test output.
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.name;
}

class ConnectStepTest : public ConnectTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ConnectStepTest, ScanStepsFailWithTheirTextAndAreNotRetried) {
  const auto& c = GetParam();
  add_device(kPrinterId, "BTYaz");
  (stack.*c.step).hang = c.hang;
  if (!c.hang) (stack.*c.step).error = "yığın hatası";
  EXPECT_EQ(error_of(kPrinterId), c.message);
  EXPECT_EQ(elapsed(), c.elapsed);
  EXPECT_EQ(stack.count("connect"), 0);
}

const std::string timeout_suffix = "). Yazıcının açık olduğunu ve Bluetooth iznini kontrol edin.";

INSTANTIATE_TEST_SUITE_P(
    Steps, ConnectStepTest,
    ::testing::Values(StepCase{"ManagerHangs", &FakeBleStack::manager_step, true, "Bluetooth yöneticisi başlatılamadı",
                               10s},
                      StepCase{"AdaptersFail", &FakeBleStack::adapters_step, false, "yığın hatası", 0s},
                      StepCase{"AdaptersHang", &FakeBleStack::adapters_step, true,
                               "Bluetooth yanıt vermedi (adaptör" + timeout_suffix, 10s},
                      StepCase{"EventsFail", &FakeBleStack::events_step, false, "yığın hatası", 0s},
                      StepCase{"EventsHang", &FakeBleStack::events_step, true,
                               "Bluetooth yanıt vermedi (olaylar" + timeout_suffix, 10s},
                      StepCase{"StartFails", &FakeBleStack::start_scan_step, false, "yığın hatası", 0s},
                      StepCase{"StartHangs", &FakeBleStack::start_scan_step, true,
                               "Bluetooth yanıt vermedi (tarama" + timeout_suffix, 10s}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ConnectTest, NoAdapter) {
  stack.adapter_count = 0;
  EXPECT_EQ(error_of(kPrinterId), "Bluetooth adaptörü bulunamadı");
}

TEST_F(ConnectTest, ALookupFailureEndsTheConnect) {
  add_device(kPrinterId, "BTYaz").lookup.error = "bulunamadı";
  EXPECT_EQ(error_of(kPrinterId), "bulunamadı");
}

TEST_F(ConnectTest, ADeviceThatNeverAcceptsFailsAfterThreeAttempts) {
  auto& d = add_device(kPrinterId, "BTYaz", 1s);
  d.connects = {{.hang = true}, {.hang = true}, {.hang = true}};
  EXPECT_EQ(error_of(kPrinterId), "3 denemede bağlantı kurulamadı");
  EXPECT_EQ(stack.count("connect"), 3);
  EXPECT_EQ(elapsed(), 1s + 3 * (5s + 500ms));
  EXPECT_EQ(stack.live_peripherals(), 0u);
}

TEST_F(ConnectTest, FailedAttemptsArePausedAndRetried) {
  auto& d = add_device(kPrinterId, "BTYaz", 1s);
  d.connects = {{.error = "reddedildi"}, {.delay = 6s}};
  auto r = connect(kPrinterId);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(stack.count("connect"), 3);
  EXPECT_EQ(elapsed(), 1s + 500ms + 5s + 500ms);
}

TEST_F(ConnectTest, ADeviceNotConnectedAfterTheConnectStepIsTriedAgain) {
  add_device(kPrinterId, "BTYaz", 1s).connected_answers = {false};
  auto r = connect(kPrinterId);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(stack.count("connect"), 2);
  EXPECT_EQ(elapsed(), 1500ms);
}

struct AttemptFailure {
  const char* name;
  FakeBleStep FakeBleDevice::*step;
  bool hang;
  std::string message;
};

// Names the case in test output.
void PrintTo(const AttemptFailure& c, std::ostream* os) {
  *os << c.name;
}

class AttemptFailureTest : public ConnectTest, public ::testing::WithParamInterface<AttemptFailure> {};

TEST_P(AttemptFailureTest, EndsTheConnectAtOnce) {
  const auto& c = GetParam();
  auto& d = add_device(kPrinterId, "BTYaz", 1s);
  (d.*c.step).hang = c.hang;
  if (!c.hang) (d.*c.step).error = "yığın hatası";
  EXPECT_EQ(error_of(kPrinterId), c.message);
  EXPECT_EQ(stack.count("connect"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AttemptFailureTest,
    ::testing::Values(AttemptFailure{"ConnectedQuestionFails", &FakeBleDevice::is_connected, false, "yığın hatası"},
                      AttemptFailure{"ConnectedQuestionHangs", &FakeBleDevice::is_connected, true,
                                     platform::ble_stack_timeout_text},
                      AttemptFailure{"DiscoveryFails", &FakeBleDevice::discover, false, "yığın hatası"},
                      AttemptFailure{"DiscoveryHangs", &FakeBleDevice::discover, true,
                                     "Bluetooth yanıt vermedi (servisler" + timeout_suffix}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ConnectTest, ADeviceWithoutAWritableCharacteristic) {
  add_device(kPrinterId, "BTYaz", 1s, 0x02 | 0x10);
  EXPECT_EQ(error_of(kPrinterId), "Yazma karakteristiği bulunamadı");
  EXPECT_EQ(stack.count("connect"), 1);
}

struct ChoiceCase {
  const char* name;
  std::vector<platform::BleService> services;
  std::optional<std::pair<std::uint8_t, std::uint8_t>> chosen; // service and characteristic UUID's last byte
};

// Names the case in test output.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

class ChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceTest, PrefersTheLastWithoutResponseInUuidOrder) {
  const auto& c = GetParam();
  auto chosen = bluetooth::choose_write_characteristic(c.services);
  ASSERT_EQ(chosen.has_value(), c.chosen.has_value());
  if (chosen) {
    EXPECT_EQ(chosen->service_uuid.bytes[15], c.chosen->first);
    EXPECT_EQ(chosen->uuid.bytes[15], c.chosen->second);
  }
}

constexpr std::uint8_t W = platform::gatt_write, WNR = platform::gatt_write_without_response, R = 0x02;

INSTANTIATE_TEST_SUITE_P(
    Cases, ChoiceTest,
    ::testing::Values(
        ChoiceCase{"OnlyWrite", {fake_service(1, {fake_characteristic(3, R), fake_characteristic(4, W)})}, {{1, 4}}},
        ChoiceCase{"BothKinds", {fake_service(1, {fake_characteristic(3, WNR), fake_characteristic(4, W)})}, {{1, 3}}},
        ChoiceCase{"LastWriteInOrder",
                   {fake_service(2, {fake_characteristic(9, W)}), fake_service(1, {fake_characteristic(7, W)})},
                   {{2, 9}}},
        ChoiceCase{"CharacteristicsSorted",
                   {fake_service(1, {fake_characteristic(9, WNR), fake_characteristic(2, WNR)})},
                   {{1, 9}}},
        ChoiceCase{"BothFlagsCountForBoth",
                   {fake_service(1, {fake_characteristic(2, WNR), fake_characteristic(5, W | WNR)})},
                   {{1, 5}}},
        ChoiceCase{"NoWriteFlag", {fake_service(1, {fake_characteristic(2, R)})}, std::nullopt},
        ChoiceCase{"NoService", {}, std::nullopt}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace lumbex::testing
