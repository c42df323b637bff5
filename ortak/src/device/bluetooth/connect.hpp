#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <asio/awaitable.hpp>

#include "ayarlar/records.hpp"
#include "device/bluetooth/timeout.hpp"
#include "platform/ble.hpp"
#include "platform/wait_clock.hpp"

namespace lumbex::bluetooth {

// The device search of a connect, counted from the start of scanning.
inline constexpr std::chrono::seconds device_search_limit{5};
// One connect attempt.
inline constexpr std::chrono::seconds connect_attempt_limit{5};
// The pause after every failed attempt.
inline constexpr std::chrono::milliseconds connect_retry_pause{500};

// One open (or opening) printer connection. After a successful connect both `cihaz` and
// `yazma_karakteristigi` are present.
struct BluetoothYazici {
  std::optional<platform::BleCharacteristic> yazma_karakteristigi;
  BluetoothAyarlari baglanti_ayarlari = default_bluetooth_settings();
  std::shared_ptr<platform::BlePeripheral> cihaz;
};

// The characteristic print data go to: services and their characteristics visited in
// ascending UUID order; the last one with write-without-response is preferred to the last
// one with write. None when no characteristic has either flag.
std::optional<platform::BleCharacteristic> choose_write_characteristic(std::vector<platform::BleService> services);

// Finds the device with the given id text (letter case of the hex digits ignored) by a
// short scan, connects it in up to `baglan_deneme_sayisi` attempts, discovers its services
// and chooses the write characteristic.
asio::awaitable<BluetoothResult<BluetoothYazici>> connect_bluetooth_printer(platform::BleStack& stack,
                                                                            platform::WaitClock& clock, std::string id);

} // namespace lumbex::bluetooth
