// The print path over the build's own stack: on Linux the simulated one scripted by
// $LUMBEX_SIM_DIR/ble.json (run on the virtual clock), on Windows the stack that cannot start.
#include <fstream>

#include "baski/bluetooth_print.hpp"
#include "device/bluetooth/scan.hpp"
#include "platform/env.hpp"
#include "support/bluetooth_fixture.hpp"
#include "support/bluetooth_job.hpp"
#include "support/test_files.hpp"
#include "support/test_paths.hpp"
#include "text/path_utf8.hpp"

namespace lumbex::testing {
namespace {

// Sets LUMBEX_SIM_DIR for one test and restores it afterwards.
class SimDir {
public:
  explicit SimDir(std::optional<std::filesystem::path> dir) : old_(platform::read_env("LUMBEX_SIM_DIR")) {
    if (dir)
      platform::set_env("LUMBEX_SIM_DIR", path_to_utf8(*dir));
    else
      platform::set_env("LUMBEX_SIM_DIR", std::nullopt);
  }
  ~SimDir() {
    if (old_.state == platform::EnvValue::State::set)
      platform::set_env("LUMBEX_SIM_DIR", old_.value);
    else
      platform::set_env("LUMBEX_SIM_DIR", std::nullopt);
  }

private:
  platform::EnvValue old_;
};

class SimStackTest : public ::testing::Test {
protected:
  template <class T> T run(asio::awaitable<T> op) { return clock.run(ctx, std::move(op)); }
  std::expected<void, BaskiHatasi> print(platform::BleStack& stack, const std::vector<std::uint8_t>& bytes) {
    BluetoothContext bt{stack, clock, cache};
    const YaziciBilgi printer = bt_printer("66:55:44:33:22:11");
    return run(print_job_over_bluetooth(bt, printer, bytes));
  }
  // False when the build's stack cannot start (the Windows build).
  bool stack_available(platform::BleStack& stack) {
    return run([&]() -> asio::awaitable<bool> { co_return (co_await stack.manager()).has_value(); }());
  }

  // The clock outlives the io_context, whose coroutines may still sleep on it; the cache's
  // lock is bound to the io_context and goes before it.
  VirtualWaitClock clock;
  TempDir dir;
  asio::io_context ctx;
  BluetoothConnectionCache cache;
};

TEST_F(SimStackTest, AScriptedPrinterIsListedAndReceivesJobsInChunks) {
  std::ofstream(dir.path() / "ble.json") << R"({"devices": [
      {"address": "66:55:44:33:22:11", "name": "BTYaz P58", "advertise_after_ms": 300,
       "services": [{"uuid": "18f0", "characteristics": [{"uuid": "2af1", "properties": 8}]}],
       "failing_writes": [6], "write_error": "GATT bağlantısı koptu"},
      {"address": "11:22:33:44:55:66", "name": "Kulaklık"}]})";
  SimDir sim(dir.path());
  auto stack = platform::make_ble_stack(clock);
  if (!stack_available(*stack)) GTEST_SKIP() << "this build has no Bluetooth LE stack";

  auto found = run(bluetooth::scan_bluetooth_printers(*stack, clock));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].isim, "BTYaz P58");
  EXPECT_EQ(found[0].bluetooth_kimligi, "66:55:44:33:22:11");

  std::vector<std::uint8_t> first(120), second(120, 0x55), third(30, 0x77);
  for (std::size_t i = 0; i < first.size(); ++i)
    first[i] = static_cast<std::uint8_t>(i);
  ASSERT_TRUE(print(*stack, first).has_value());
  // Writes 5 and 6 are the second job's first two chunks: the sixth fails.
  auto r = print(*stack, second);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), (BaskiHatasi{"SONUC_BELIRSIZ", "Bluetooth aktarımı yarıda kaldı: GATT bağlantısı koptu", true}));
  ASSERT_TRUE(print(*stack, third).has_value());

  std::string expected(first.begin(), first.end());
  expected += "\x10\x04\x01";
  expected += std::string(50, '\x55');
  expected += std::string(30, '\x77') + "\x10\x04\x01";
  EXPECT_EQ(read_file(dir.path() / "ble" / "66-55-44-33-22-11.bin"), expected);
  EXPECT_EQ(read_file(dir.path() / "ble" / "66-55-44-33-22-11.writes"),
            "50 with\n50 with\n20 with\n3 with\n50 with\n30 with\n3 with\n");
  EXPECT_EQ(read_file(dir.path() / "ble" / "log.txt"),
            "scan start\nscan stop\n"                              // the list
            "scan start\nscan stop\nconnect 66:55:44:33:22:11\n"   // the first job
            "scan start\nscan stop\nconnect 66:55:44:33:22:11\n"); // the job after the fault
}

TEST_F(SimStackTest, WithoutASimulationFolderThereIsNoPrinter) {
  SimDir sim(std::nullopt);
  auto stack = platform::make_ble_stack(clock);
  EXPECT_TRUE(run(bluetooth::scan_bluetooth_printers(*stack, clock)).empty());
  auto r = print(*stack, {0x0A});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kod, "BASKI_BASLAMADI");
  // No adapter on Linux; on Windows the stack cannot start.
  EXPECT_TRUE(r.error().mesaj == "Bluetooth yazıcıya bağlanılamadı: Bluetooth adaptörü bulunamadı" ||
              r.error().mesaj == "Bluetooth yazıcıya bağlanılamadı: Bluetooth yöneticisi başlatılamadı")
      << r.error().mesaj;
}

} // namespace
} // namespace lumbex::testing
