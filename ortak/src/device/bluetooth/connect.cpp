#include "device/bluetooth/connect.hpp"

#include <algorithm>

#include "device/bluetooth/device_id.hpp"

namespace lumbex::bluetooth {

namespace {

BluetoothError failure(std::string message) {
  return BluetoothError{std::move(message)};
}
BluetoothError failure(platform::BleError e) {
  return BluetoothError{std::move(e.message)};
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// True when the text holds nothing but white space (Unicode's White_Space set).
bool is_blank(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + len > s.size()) return false;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k)
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    if (!is_white_space(c)) return false;
    i += len;
  }
  return true;
}

// Waits, until the one search deadline, for an event naming the device with id text `id`.
// The matching event's id; none when the deadline passed or the stream ended.
asio::awaitable<std::optional<platform::BleAddress>>
search_device(platform::WaitClock& clock, platform::BleEventStream& events, std::string_view id,
              std::optional<platform::WaitClock::TimePoint> deadline) {
  for (;;) {
    auto next = co_await platform::run_until(clock, deadline, events.next());
    if (!next || !*next) co_return std::nullopt;
    const platform::BleEvent& event = **next;
    if (platform::is_discovery(event.kind) && equals_ignoring_ascii_case(device_id_text(event.id), id))
      co_return event.id;
  }
}

} // namespace

std::optional<platform::BleCharacteristic> choose_write_characteristic(std::vector<platform::BleService> services) {
  std::ranges::sort(services, {}, &platform::BleService::uuid);
  std::optional<platform::BleCharacteristic> with_response, without_response;
  for (auto& service : services) {
    std::ranges::sort(service.characteristics, {}, &platform::BleCharacteristic::uuid);
    for (const auto& c : service.characteristics) {
      if (c.properties & platform::gatt_write) with_response = c;
      if (c.properties & platform::gatt_write_without_response) without_response = c;
    }
  }
  return without_response ? without_response : with_response;
}

asio::awaitable<BluetoothResult<BluetoothYazici>>
connect_bluetooth_printer(platform::BleStack& stack, platform::WaitClock& clock, std::string id) {
  if (is_blank(id)) co_return std::unexpected(failure("Bluetooth cihaz kimliği eksik"));
  BluetoothYazici yazici;

  auto manager = co_await with_bluetooth_timeout(clock, "yönetici", stack.manager());
  if (!manager) co_return std::unexpected(BluetoothError{"Bluetooth yöneticisi başlatılamadı"});
  auto adapters = co_await with_bluetooth_timeout(clock, "adaptör", (*manager)->adapters());
  if (!adapters) co_return std::unexpected(std::move(adapters.error()));
  if (adapters->empty()) co_return std::unexpected(failure("Bluetooth adaptörü bulunamadı"));
  std::shared_ptr<platform::BleAdapter> adapter = std::move(adapters->front());
  adapters->clear();

  auto events = co_await with_bluetooth_timeout(clock, "olaylar", adapter->events());
  if (!events) co_return std::unexpected(std::move(events.error()));
  if (auto started = co_await with_bluetooth_timeout(clock, "tarama", adapter->start_scan()); !started)
    co_return std::unexpected(std::move(started.error()));

  const auto deadline = platform::add_saturating(clock.now(), device_search_limit);
  auto address = co_await search_device(clock, **events, id, deadline);
  auto stopped = co_await adapter->stop_scan();
  if (!stopped) co_return std::unexpected(failure(std::move(stopped.error())));
  if (!address) co_return std::unexpected(failure("Bilinen ID ile cihaz 5 saniye içinde bulunamadı"));

  auto peripheral = co_await adapter->peripheral(*address);
  if (!peripheral) co_return std::unexpected(failure(std::move(peripheral.error())));

  const unsigned attempts = yazici.baglanti_ayarlari.baglan_deneme_sayisi;
  for (unsigned n = 1; n <= attempts; ++n) {
    auto connected = co_await platform::run_for(clock, connect_attempt_limit, (*peripheral)->connect());
    if (connected && *connected) {
      auto is_connected = co_await (*peripheral)->is_connected();
      if (!is_connected) co_return std::unexpected(failure(std::move(is_connected.error())));
      if (*is_connected) {
        auto discovered = co_await with_bluetooth_timeout(clock, "servisler", (*peripheral)->discover_services());
        if (!discovered) co_return std::unexpected(std::move(discovered.error()));
        auto characteristic = choose_write_characteristic((*peripheral)->services());
        if (!characteristic) co_return std::unexpected(failure("Yazma karakteristiği bulunamadı"));
        yazici.cihaz = std::move(*peripheral);
        yazici.yazma_karakteristigi = std::move(characteristic);
        co_return yazici;
      }
    }
    co_await clock.sleep(connect_retry_pause);
  }
  co_return std::unexpected(failure(std::to_string(attempts) + " denemede bağlantı kurulamadı"));
}

} // namespace lumbex::bluetooth
