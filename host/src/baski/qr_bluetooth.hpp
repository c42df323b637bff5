#pragma once
#include "ayarlar/records.hpp"
#include "baski/bluetooth_cache.hpp"
#include "messaging/yanit.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumbex {

// print_qr to the selected Bluetooth LE printer: the QR block, the line "QR: {data}" and a
// feed with cut, written over the cached connection (connecting without a limit of its own).
// A failed write leaves the connection cached. Answers with a plain message text.
asio::awaitable<Yanit> print_qr_over_bluetooth(BluetoothContext& bt, std::string_view data, const YaziciBilgi& printer);

// print_layout_with_qr to the selected Bluetooth LE printer: the rendered label bytes written
// as they are over the cached connection, as for print_qr_over_bluetooth.
asio::awaitable<Yanit> print_label_over_bluetooth(BluetoothContext& bt, const std::string& left_qr,
                                                  const std::string& right_qr, std::span<const std::uint8_t> label,
                                                  const YaziciBilgi& printer);

} // namespace lumbex
