#pragma once
#include <chrono>
#include <vector>

#include <asio/awaitable.hpp>

#include "ayarlar/records.hpp"
#include "platform/ble.hpp"
#include "platform/wait_clock.hpp"

namespace lumbex::bluetooth {

// How long a scan listens, counted from the subscription to the events.
inline constexpr std::chrono::seconds scan_window{5};
// The longest wait for one discovery event within the window.
inline constexpr std::chrono::seconds scan_event_wait{1};

// True when an advertised name looks like a printer: it contains "BTYaz", "Printer" or
// "Print" with exact case.
bool is_printer_name(std::string_view name);

// The printer record of a found device.
YaziciBilgi bluetooth_printer_record(std::string name, std::string device_id);

// Listens to the stack's discovery events for five seconds and returns the devices whose
// name looks like a printer, in the order found, each device once. Never fails: any stack
// failure ends the scan with what was found so far.
asio::awaitable<std::vector<YaziciBilgi>> scan_bluetooth_printers(platform::BleStack& stack,
                                                                  platform::WaitClock& clock);

} // namespace lumbex::bluetooth
