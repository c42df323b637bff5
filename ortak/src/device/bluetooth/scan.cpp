#include "device/bluetooth/scan.hpp"

#include <algorithm>
#include <array>

#include "device/bluetooth/device_id.hpp"
#include "device/bluetooth/timeout.hpp"

namespace lumbex::bluetooth {

bool is_printer_name(std::string_view name) {
  static constexpr std::array<std::string_view, 3> fragments{"BTYaz", "Printer", "Print"};
  return std::ranges::any_of(fragments, [&](std::string_view f) { return name.find(f) != std::string_view::npos; });
}

YaziciBilgi bluetooth_printer_record(std::string name, std::string device_id) {
  YaziciBilgi y;
  y.isim = std::move(name);
  y.surucu_adi = "Bluetooth";
  y.port_adi = std::nullopt;
  y.varsayilan_mi = false;
  y.durum = "Available";
  y.baglanti_turu = BaglantiTuru::Bluetooth;
  y.bluetooth_kimligi = std::move(device_id);
  return y;
}

namespace {

// Adds the device an event names when it qualifies and is not listed yet.
asio::awaitable<void> consider_device(platform::BleAdapter& adapter, const platform::BleAddress& id,
                                      std::vector<YaziciBilgi>& found) {
  auto peripheral = co_await adapter.peripheral(id);
  if (!peripheral) co_return;
  auto props = co_await (*peripheral)->properties();
  if (!props || !*props || !(*props)->local_name) co_return;
  const std::string& name = *(*props)->local_name;
  if (!is_printer_name(name)) co_return;
  std::string device_id = device_id_text(id);
  if (std::ranges::any_of(found, [&](const YaziciBilgi& y) { return y.bluetooth_kimligi == device_id; })) co_return;
  found.push_back(bluetooth_printer_record(name, std::move(device_id)));
}

} // namespace

asio::awaitable<std::vector<YaziciBilgi>> scan_bluetooth_printers(platform::BleStack& stack,
                                                                  platform::WaitClock& clock) {
  std::vector<YaziciBilgi> found;
  auto manager = co_await with_bluetooth_timeout(clock, "yönetici", stack.manager());
  if (!manager) co_return found;
  auto adapters = co_await with_bluetooth_timeout(clock, "adaptör", (*manager)->adapters());
  if (!adapters || adapters->empty()) co_return found;
  std::shared_ptr<platform::BleAdapter> adapter = std::move(adapters->front());
  adapters->clear();
  if (!co_await with_bluetooth_timeout(clock, "tarama", adapter->start_scan())) co_return found;
  auto events = co_await with_bluetooth_timeout(clock, "olaylar", adapter->events());
  if (!events) co_return found;

  const auto start = clock.now();
  while (clock.now() - start < scan_window) {
    auto next = co_await platform::run_for(clock, scan_event_wait, (*events)->next());
    if (!next) continue; // a quiet second
    if (!*next) break;   // the stream ended
    const platform::BleEvent& event = **next;
    if (!platform::is_discovery(event.kind)) continue;
    co_await consider_device(*adapter, event.id, found);
  }
  (void)co_await adapter->stop_scan();
  co_return found;
}

} // namespace lumbex::bluetooth
